/*
 * Shows one of four boards in a fixed grid and keeps it matched to the two flags isNormal and
 * isOverall. Initialize and both toggles take the same path: show the loading object, call
 * RequestBoard, then set the labels. The answer arrives later in OnLoadComplete, which fills the
 * rows, marks the player's own and hides the loading object. Meanwhile OnUpdate wobbles the marked
 * row and explains an empty board from shownRows_ and answered_. The grid's starting height, yRef,
 * anchors both the jump to the player's row and ScrollLines.
 */
#include "online/leaderboards_panel.h"

#include <algorithm>

#include "foundation/service_seams.h"
#include "foundation/setup_manager.h"
#include "foundation/tool_manager.h"
#include "foundation/translator.h"
#include "online/http_manager.h"
#include "online/leaderboard_item.h"
#include "online/rewards_list_popup.h"
#include "online/row_wobble.h"

namespace game {

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

void SetShown(const engine::ObjectRef& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

// The last digit picks the suffix unless the last two digits are 11 to 13, which keep "th": 112
// leaves 12 and gives 112th, while 122 leaves 22 and gives 122nd.
std::string OrdinalOf(int64_t n) {
  const int64_t last2 = (n < 0 ? -n : n) % 100;
  const int64_t last = last2 % 10;
  const char* suffix = "th";
  if (last2 < 11 || last2 > 13) {
    if (last == 1) suffix = "st";
    if (last == 2) suffix = "nd";
    if (last == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

void LeaderboardsPanel::OnStart() {
  Initialize();
}

void LeaderboardsPanel::Initialize() {
  // Every slot starts empty, so a grid with too few children leaves empty refs, which the loops in
  // OnLoadComplete skip.
  leaderboardItems.assign(kRows, {});
  if (engine::GameObject* grid = gridObject.get()) {
    const auto& children = grid->children();
    for (size_t i = 0; i < children.size() && i < kRows; ++i)
      leaderboardItems[i] = children[i]->GetComponent<LeaderboardItem>();
    if (children.size() != kRows)
      engine().log().Write("The leaderboard grid holds " + std::to_string(children.size()) +
                           " rows instead of " + std::to_string(kRows));
  }
  SetShown(loadingObject, true);
  RequestBoard();
  SetTexts();
  // Read only while still zero: once an answer or ScrollLines has moved the grid, reading its
  // height again would shift every later position.
  if (yRef == 0)
    if (engine::GameObject* grid = gridObject.get()) yRef = grid->transform().localPosition.y;
  SetTimeLeftText();
}

void LeaderboardsPanel::RequestBoard() {
  answered_ = false;
  // The callback holds a Ref and copies of both flags, because the panel may be gone or toggled by
  // the time the answer arrives.
  engine::Ref<LeaderboardsPanel> self(this);
  const bool normal = isNormal;
  const bool overall = isOverall;
  HttpManager::GetInstance().GetLeaderboardsData(
      normal, overall, [self, normal, overall](const std::string& answer) {
        LeaderboardsPanel* panel = self.get();
        // An answer for a board no longer shown is dropped; the current board's own answer
        // is still on its way.
        if (!panel || panel->isNormal != normal || panel->isOverall != overall) return;
        panel->OnLoadComplete(answer);
      });
}

void LeaderboardsPanel::ToggleType() {
  SetShown(loadingObject, true);
  // The flag must flip before RequestBoard, which copies it to recognise its answer. The old rows
  // keep their contents until an accepted answer replaces them.
  isNormal = !isNormal;
  RequestBoard();
  SetTexts();
  SetTimeLeftText();
}

void LeaderboardsPanel::ToggleType2() {
  SetShown(loadingObject, true);
  isOverall = !isOverall;
  RequestBoard();
  SetTexts();
  SetTimeLeftText();
}

void LeaderboardsPanel::SetTexts() {
  const char* mode = isNormal ? "normal" : "duel";
  const char* period = isOverall ? "overall" : (isNormal ? "daily" : "weekly");
  // The buttons name the board a press would lead to, the title the one shown: the weekly duel
  // board has buttons for "normal" and "overall".
  SetText(typeButtonText, Translator::TranslateText(isNormal ? "duel" : "normal"));
  SetText(typeButtonText2,
          Translator::TranslateText(isOverall ? (isNormal ? "daily" : "weekly") : "overall"));
  SetText(titleText, Translator::TranslateText(period) + " " + Translator::TranslateText(mode));
}

void LeaderboardsPanel::SetTimeLeftText() {
  if (isOverall) {
    SetShown(rewardButton, false);
    SetText(textTimeLeft, "");
    return;
  }
  SetShown(rewardButton, true);
  if (isNormal)
    SetText(textTimeLeft, Translator::TranslateText("dailyReset") + "\n07:00 UTC");
  else
    SetText(textTimeLeft, Translator::TranslateText("weeklyReset") + "\n" +
                              Translator::TranslateText("sunday") + " 07:00 UTC");
}

void LeaderboardsPanel::SetFetchingText() {
  SetText(dots, ToolManager::GetLoadingDots());
}

void LeaderboardsPanel::OnUpdate() {
  SetFetchingText();
  if (engine::GameObject* row = playerItem.get()) WobbleRow(row->transform(), engine().time());
  ShowWhyEmpty();
}

void LeaderboardsPanel::ShowWhyEmpty() {
  engine::Text* notice = emptyText.get();
  if (!notice) return;
  const engine::GameObject* waiting = loadingObject.get();
  // A missing loading object counts as not waiting. The active state is compared before it is set
  // below, as this runs on every update.
  const bool show = shownRows_ == 0 && !(waiting && waiting->activeSelf());
  if (show)
    notice->text =
        Translator::TranslateText(answered_ ? "leaderboardEmpty" : "leaderboardUnreachable");
  if (notice->gameObject().activeSelf() != show) notice->gameObject().SetActive(show);
}

void LeaderboardsPanel::OnLoadComplete(std::string data) {
  size_t n = 0;
  std::string why;
  auto records = ReadLeaderboard(data, kRows, &n, &why);
  if (!records) {
    engine().log().Write("Leaderboard answer ignored: " + why);
    return;
  }
  // The highlight follows this answer only: a row that showed the player before may now show
  // someone else.
  if (engine::GameObject* row = playerItem.get()) StillRow(row->transform());
  playerItem.reset();
  const std::string& me = SetupManager::S().socialId;
  std::string numbering;
  const int64_t first = FirstBoardPosition(*records, me, &numbering);
  if (!numbering.empty()) engine().log().Write("Leaderboard numbered from 1: " + numbering);
  const size_t filled = records->size();
  for (size_t i = 0; i < leaderboardItems.size(); ++i) {
    LeaderboardItem* item = leaderboardItems[i].get();
    if (!item) continue;
    // Rows past the end of a short answer are hidden, so they cannot show players from the
    // previous board.
    if (i >= filled) {
      item->gameObject().SetActive(false);
      continue;
    }
    const LeaderboardData& r = (*records)[i];
    item->Initialize(r.playerName, r.dailyHighScore, "");
    SetPlainText(item->multiplier, r.multiplier);
    SetPlainText(item->duelRanking, r.rating);
    item->gameObject().SetActive(true);
    item->dressString = r.itemsList;
    // An empty social id marks no row. If the id appears twice the first row is kept, the same one
    // FirstBoardPosition counts from.
    if (!me.empty() && r.playerId == me && !playerItem) {
      playerItem = item->gameObject().ref();
      if (engine::GameObject* grid = gridObject.get()) {
        const int line = static_cast<int>(i / 3);
        grid->transform().localPosition = {0, yRef + kLineHeight * static_cast<float>(line - 1), 0};
      }
      // Without a usable total and ranking the popup keeps its earlier standing.
      if (!isOverall && r.totalCount >= 1 && r.ranking >= 1) {
        if (isNormal) {
          if (RewardsListPopup* list = dailyRewards.get())
            list->SetPercentage(r.totalCount, r.ranking, true, true);
        } else if (RewardsListPopup* list = weeklyRewards.get()) {
          list->SetPercentage(r.totalCount, r.ranking, r.playedDuelThisWeek == 1, false);
        }
      }
    }
  }
  for (size_t k = 0; k < filled && k < leaderboardItems.size(); ++k) {
    LeaderboardItem* item = leaderboardItems[k].get();
    if (!item) continue;
    // Counted from k, so an empty slot does not shift the numbers after it: with first = 54, the
    // row at k = 3 reads 57th. This replaces the blank that Initialize wrote.
    SetPlainText(item->score, OrdinalOf(first + static_cast<int64_t>(k)));
    StillRow(item->gameObject().transform());
  }
  shownRows_ = filled;
  // An empty array also counts as an answer, which lets ShowWhyEmpty tell a board with nobody on
  // it from one that never answered.
  answered_ = true;
  SetShown(loadingObject, false);
}

void LeaderboardsPanel::ScrollLines(int lines) {
  engine::GameObject* grid = gridObject.get();
  if (!grid || shownRows_ == 0) return;
  // With 99 rows the last line is 32, so the grid can rise to yRef + 31 * 268. With three rows or
  // fewer the upper limit is yRef itself.
  const float lastLine = static_cast<float>((shownRows_ - 1) / 3);
  const float low = yRef - kLineHeight;
  const float high = yRef + kLineHeight * std::max(0.0f, lastLine - 1);
  float& y = grid->transform().localPosition.y;
  y = std::clamp(y + kLineHeight * static_cast<float>(lines), low, std::max(low, high));
}

void LeaderboardsPanel::ShowRewardsList() {
  if (isOverall) return;
  if (RewardsListPopup* list = (isNormal ? dailyRewards : weeklyRewards).get()) list->Open();
}

void LeaderboardsPanel::BackButtonPresssed() {
  RequestSceneLoad(0);
}

bool LeaderboardsPanel::CallMethod(std::string_view name, const std::any& arg) {
  static const engine::MethodTable<LeaderboardsPanel> table(
      engine::Method("ToggleType", &LeaderboardsPanel::ToggleType),
      engine::Method("ToggleType2", &LeaderboardsPanel::ToggleType2),
      engine::Method("ShowRewardsList", &LeaderboardsPanel::ShowRewardsList),
      engine::Method("BackButtonPresssed", &LeaderboardsPanel::BackButtonPresssed),
      engine::Method("OnLoadComplete", &LeaderboardsPanel::OnLoadComplete),
      engine::Method("ScrollLines", &LeaderboardsPanel::ScrollLines));
  return table.Call(*this, name, arg);
}

}  // namespace game
