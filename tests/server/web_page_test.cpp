// The boards' web page as a browser shows it: headless Chromium loads it from a real server,
// the test reads the rendered rows and keeps a screenshot for people to look at.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "server/board_page.h"
#include "server_fixture.h"

extern char** environ;

namespace server_test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kItems = "4;sword1;hat1;bracelet0;cape1;skin1";

// Runs Chromium headless on a URL with extra flags; its standard output, or a failure.
std::string RunChromium(const std::vector<std::string>& extra, const std::string& url,
                        const fs::path& work) {
  std::vector<std::string> args{"chromium",
                                "--headless",
                                "--disable-gpu",
                                "--no-first-run",
                                "--disable-background-networking",
                                "--disable-component-update",
                                "--disable-sync",
                                "--user-data-dir=" + (work / "profile").string()};
  if (geteuid() == 0) args.push_back("--no-sandbox");
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(url);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = (work / "stdout.txt").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "chromium", &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start chromium (is it installed?)";
    return {};
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "chromium failed";
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RenderedRow {
  std::string rank, name, score, mastery;
  bool highlighted;
};

std::vector<RenderedRow> Rows(const std::string& dom) {
  std::vector<RenderedRow> rows;
  const std::regex row(
      "<tr( class=\"you\")?><td class=\"rank\">([^<]*)</td><td class=\"name\">([^<]*)</td>"
      "<td class=\"score\">([^<]*)</td><td class=\"mastery\">([^<]*)</td></tr>");
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), row); it != std::sregex_iterator();
       ++it)
    rows.push_back({(*it)[2], (*it)[3], (*it)[4], (*it)[5], (*it)[1].matched});
  return rows;
}

class WebPage : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("soulstreet-web-" + std::to_string(getpid()));
    fs::create_directories(work_);
    srv_.SetTime(UtcMs(2026, 3, 4, 9, 30));
    const auto now = server::PeriodsAt(srv_.now());
    for (int i = 0; i < 60; ++i)
      srv_.storage().PostScore({"p" + std::to_string(i), 5000 - 10 * i, i % 7, kItems}, now);
    srv_.storage().SetName("p0", "Kenji");
    srv_.storage().SetName("p1", "<script>alert(1)</script> & Zoë");
    srv_.storage().SetName("p55", "Far Down");
  }
  void TearDown() override { fs::remove_all(work_); }

  TestServer srv_{Backend::Sqlite};
  fs::path work_;
};

TEST_F(WebPage, ShowsTheBoardsRowsEscapedAndPaged) {
  const std::string dom = RunChromium({"--dump-dom"}, srv_.baseUrl() + "board/daily", work_);
  const auto rows = Rows(dom);
  ASSERT_EQ(rows.size(), static_cast<size_t>(server::kWebPageRows)) << dom.substr(0, 2000);
  EXPECT_EQ(rows[0].rank, "1");
  EXPECT_EQ(rows[0].name, "Kenji");
  EXPECT_EQ(rows[0].score, "5000");
  EXPECT_EQ(rows[0].mastery, "0");
  // The markup in a name arrives as text: no script element, the characters shown as typed.
  EXPECT_EQ(rows[1].name, "&lt;script&gt;alert(1)&lt;/script&gt; &amp; Zoë");
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  EXPECT_EQ(rows[49].rank, "50");
  EXPECT_NE(dom.find("next reset in 21 h 30 min"), std::string::npos);
  EXPECT_NE(dom.find("Page 1 of 2"), std::string::npos);
}

TEST_F(WebPage, FindsAPlayerByIdOnTheRightPage) {
  const std::string dom =
      RunChromium({"--dump-dom"}, srv_.baseUrl() + "board/daily?player=p55", work_);
  const auto rows = Rows(dom);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].rank, "51");
  EXPECT_TRUE(rows[5].highlighted);
  EXPECT_EQ(rows[5].name, "Far Down");
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].highlighted, i == 5);
  const std::string missing =
      RunChromium({"--dump-dom"}, srv_.baseUrl() + "board/duels?player=p55", work_);
  EXPECT_NE(missing.find("No player with that id is on this board."), std::string::npos);
  EXPECT_NE(missing.find("Nobody is on this board yet."), std::string::npos);
}

TEST_F(WebPage, TakesAScreenshotOfTheDailyBoard) {
  // Kept beside the test build for a person to open; the test checks that a picture came out.
  const fs::path shot = fs::current_path() / "server-board-page.png";
  fs::remove(shot);
  RunChromium({"--screenshot=" + shot.string(), "--window-size=900,1100", "--hide-scrollbars"},
              srv_.baseUrl() + "board/daily?player=p1", work_);
  std::ifstream png(shot, std::ios::binary);
  char magic[8] = {};
  png.read(magic, sizeof magic);
  ASSERT_TRUE(png) << "no screenshot at " << shot;
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(fs::file_size(shot), 20'000u) << "a page of rows is more than a blank picture";
}

}  // namespace
}  // namespace server_test
