/*
 * Builds a leaderboard web page as one HTML string, with its style sheet embedded. RenderBoardPage
 * appends the parts from top to bottom, taking titles from kBoards, addresses from Link and the
 * countdown from DescribeWait. The searched id, the notice and the player names pass through
 * EscapeHtml on the way in. Text added from the view later has to go the same way, because nothing
 * escapes the finished string.
 */
#include "server/board_page.h"

#include <algorithm>

namespace server {

namespace {

// The class names are repeated as plain text in RenderBoardPage, so a rename on one side silently
// loses the styling. Fonts are only named, with fallbacks, and the page does not load them.
constexpr const char* kStyle = R"css(
:root{color-scheme:dark}
body{margin:0;background:#07080F linear-gradient(#0D1020,#07080F) fixed;color:#FFFFFF;
 font:16px 'Lato','DejaVu Sans',sans-serif}
header{padding:18px 24px 8px;text-align:center}
h1{margin:0;font:48px 'Bebas Neue','DejaVu Sans Condensed',sans-serif;letter-spacing:2px;
 color:#FF9A2E;text-shadow:0 3px 0 #B84E00,0 6px 10px #000}
h2{margin:4px 0 0;font:28px 'Bebas Neue','DejaVu Sans Condensed',sans-serif;color:#FFD9A3;
 letter-spacing:1px}
nav{display:flex;justify-content:center;gap:8px;margin:14px 0}
nav a{padding:8px 18px;border-radius:10px;background:#222A4E;border:2px solid #3D4878;
 color:#A9B8D6;text-decoration:none;font:20px 'Bebas Neue','DejaVu Sans Condensed',sans-serif;
 letter-spacing:1px}
nav a.on{background:#B84E00;border-color:#FF9A2E;color:#FFFFFF}
main{max-width:760px;margin:0 auto;padding:0 16px 32px}
.panel{background:linear-gradient(#222A4E,#171C3A 60%,#0F1228);border:2px solid #3D4878;
 border-radius:16px;padding:12px 16px;box-shadow:0 8px 24px #000}
.reset{color:#8C9AC0;text-align:center;margin:6px 0 10px}
.notice{color:#FFB35C;text-align:center;margin:6px 0}
table{width:100%;border-collapse:collapse}
th{font:18px 'Bebas Neue','DejaVu Sans Condensed',sans-serif;color:#8C9AC0;letter-spacing:1px;
 text-align:left;padding:6px 8px;border-bottom:2px solid #3D4878}
td{padding:7px 8px;border-bottom:1px solid #1E2A3C}
td.rank,td.score,td.mastery{font-variant-numeric:tabular-nums}
td.rank{color:#FFC92E;width:4em}
td.score{color:#7FE8FF;text-align:right}
th.score,th.mastery{text-align:right}
td.mastery{color:#3FCB8A;text-align:right;width:5em}
td.name{overflow-wrap:anywhere}
tr.you td{background:#B84E00;color:#FFFFFF}
.empty{text-align:center;color:#8C9AC0;padding:24px}
.pager{display:flex;justify-content:space-between;align-items:center;margin-top:10px;color:#A9B8D6}
.pager a{color:#FFB35C}
form{display:flex;gap:8px;justify-content:center;margin:12px 0}
input{background:#0F1228;border:2px solid #3D4878;border-radius:8px;color:#FFFFFF;padding:6px 10px;
 font:16px 'Lato',sans-serif;width:16em}
button{background:#FF8A1F;border:0;border-radius:8px;color:#07080F;padding:6px 16px;
 font:18px 'Bebas Neue','DejaVu Sans Condensed',sans-serif;letter-spacing:1px}
)css";

struct BoardInfo {
  Board board;
  const char* title;
  const char* valueHeading;
};
// The order here is the order of the navigation tabs, and the first entry is also InfoOf's
// fallback.
constexpr BoardInfo kBoards[] = {{Board::Daily, "Daily", "Score"},
                                 {Board::Overall, "Overall", "Score"},
                                 {Board::Weekly, "Weekly duels", "Rating"},
                                 {Board::Duels, "Overall duels", "Rating"}};

const BoardInfo& InfoOf(Board b) {
  for (const auto& info : kBoards)
    if (info.board == b) return info;
  // A board without an entry borrows the first one's title and heading. No tab is then
  // highlighted, because the tabs are compared with the view's own board.
  return kBoards[0];
}

std::string Link(Board b, int64_t page) {
  std::string url = "/board/" + std::string(BoardSlug(b));
  // The first page has no query, so it keeps a single address whether it is reached from a tab or
  // from the pager.
  if (page > 1) url += "?page=" + std::to_string(page);
  return url;
}

}  // namespace

// Each input character is looked at once, so the ampersands written here are not escaped again.
// Escaping a text twice would show: "&lt;" would become "&amp;lt;". Both quote marks are covered
// because the result is also used inside an attribute value. The bytes of multi-byte UTF-8
// characters match no case and pass through unchanged.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Shows the two largest useful units and rounds down. 93,784,000 ms is 1563 whole minutes, which
// gives 1 day and 26 % 24 = 2 hours, so "1 d 2 h"; the remaining minutes are dropped. A wait that
// is already over counts as 0 and gives "0 s".
std::string DescribeWait(int64_t ms) {
  const int64_t minutes = std::max<int64_t>(0, ms) / 60'000;
  const int64_t days = minutes / (24 * 60);
  const int64_t hours = minutes / 60 % 24;
  const int64_t mins = minutes % 60;
  if (days > 0) return std::to_string(days) + " d " + std::to_string(hours) + " h";
  if (hours > 0) {
    std::string m = std::to_string(mins);
    // Pads the minutes to two digits: 185 minutes reads "3 h 05 min".
    if (m.size() < 2) m = "0" + m;
    return std::to_string(hours) + " h " + m + " min";
  }
  if (mins > 0) return std::to_string(mins) + " min";
  // Reached only below one minute, so 59,999 ms gives "59 s".
  return std::to_string(std::max<int64_t>(0, ms) / 1000) + " s";
}

std::string RenderBoardPage(const BoardView& v) {
  const BoardInfo& info = InfoOf(v.board);
  std::string h;
  // A starting capacity that saves repeated regrowth while appending; longer pages still grow as
  // needed.
  h.reserve(16384);
  h += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
       "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
       "<title>Soul Street — ";
  h += info.title;
  h += "</title><style>";
  h += kStyle;
  h += "</style></head><body><header><h1>Soul Street</h1><h2>Leaderboards</h2></header><nav>";
  for (const auto& b : kBoards) {
    h += "<a href=\"" + Link(b.board, 1) + "\"";
    if (b.board == v.board) h += " class=\"on\"";
    h += ">";
    h += b.title;
    h += "</a>";
  }
  h += "</nav><main><div class=\"panel\">";
  // The reset day and hour are fixed text, and only the countdown comes from msUntilReset. A
  // changed schedule therefore needs these sentences edited as well.
  if (v.board == Board::Daily)
    h += "<p class=\"reset\">Resets every day at 07:00 UTC — next reset in " +
         DescribeWait(v.msUntilReset) + "</p>";
  else if (v.board == Board::Weekly)
    h += "<p class=\"reset\">Resets every Sunday at 07:00 UTC — next reset in " +
         DescribeWait(v.msUntilReset) + "</p>";
  else
    h += "<p class=\"reset\">All-time board, never resets</p>";
  // A GET form puts its own field in the query, so a search asks for the board's plain address
  // plus "player" and carries no page number. The searched id is written back so that it stays in
  // the box.
  h += "<form method=\"get\" action=\"" + Link(v.board, 1) +
       "\"><input name=\"player\" placeholder=\"Find a player by id\" value=\"" +
       EscapeHtml(v.searchedId) + "\"><button type=\"submit\">Find</button></form>";
  if (!v.notice.empty()) h += "<p class=\"notice\">" + EscapeHtml(v.notice) + "</p>";
  if (v.page.rows.empty()) {
    h += "<p class=\"empty\">Nobody is on this board yet.</p>";
  } else {
    h += "<table><thead><tr><th>Rank</th><th>Name</th><th class=\"score\">";
    h += info.valueHeading;
    h += "</th><th class=\"mastery\">Mastery</th></tr></thead><tbody>";
    for (const auto& r : v.page.rows) {
      // The check for an empty id matters when no player was found: without it, a row with an
      // empty playerId would equal the empty foundPlayerId and be highlighted.
      h +=
          r.playerId == v.foundPlayerId && !v.foundPlayerId.empty() ? "<tr class=\"you\">" : "<tr>";
      // The rank is printed as the row gives it, not counted here, so later pages need no offset.
      // An empty name is shown as "Player".
      h += "<td class=\"rank\">" + std::to_string(r.ranking) + "</td><td class=\"name\">" +
           EscapeHtml(r.playerName.empty() ? "Player" : r.playerName) +
           "</td><td class=\"score\">" + std::to_string(r.value) + "</td><td class=\"mastery\">" +
           std::to_string(r.multiplier) + "</td></tr>";
    }
    h += "</tbody></table>";
  }
  // Rounds up so that a partly filled last page counts: if a page held 50 rows, 101 players would
  // give (101 + 49) / 50 = 3. The lower limit of 1 makes an empty board read "Page 1 of 1".
  const int64_t pages = std::max<int64_t>(1, (v.page.totalCount + kWebPageRows - 1) / kWebPageRows);
  h += "<div class=\"pager\"><span>";
  // The outer spans are written even when they hold no link. The pager spreads its three children
  // across the row, and leaving one out would move the page count to an edge.
  if (v.pageNumber > 1)
    h += "<a rel=\"prev\" href=\"" + Link(v.board, v.pageNumber - 1) + "\">&larr; Previous</a>";
  h += "</span><span>Page " + std::to_string(v.pageNumber) + " of " + std::to_string(pages) +
       " · " + std::to_string(v.page.totalCount) + " players</span><span>";
  if (v.pageNumber < pages)
    h += "<a rel=\"next\" href=\"" + Link(v.board, v.pageNumber + 1) + "\">Next &rarr;</a>";
  h += "</span></div></div></main></body></html>\n";
  return h;
}

}  // namespace server
