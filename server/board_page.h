// The web page of the boards: plain HTML of our own, no scripts, no outside fonts or files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/storage.h"

namespace server {

constexpr int kWebPageRows = 50;

struct BoardView {
  Board board = Board::Daily;
  BoardPage page;
  int64_t pageNumber = 1;  // 1-based
  int64_t msUntilReset = 0;
  std::string foundPlayerId;  // highlighted row; empty for none
  std::string searchedId;     // the id typed in the search box, shown back
  std::string notice;         // a line above the table (a search that found nobody)
};

std::string EscapeHtml(std::string_view text);
// "3 h 05 min", "2 d 4 h", "45 s": the time until a reset, to the minute.
std::string DescribeWait(int64_t ms);
std::string RenderBoardPage(const BoardView& view);

}  // namespace server
