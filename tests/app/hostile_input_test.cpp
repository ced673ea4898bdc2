// The executable fed what players, tools and broken machines hand it: damaged data files,
// settings overrides, stored values it cannot hold, stores on a full or read-only disk, locked or
// unreadable, scripts from devices, and a second copy on the same data folder. Each case runs the
// real program and checks its exit status, the one line it writes and the store it leaves.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_fixture.h"
#include "support/game_process.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A missing file reads as an empty string. Dump() passes that on to json::parse, which throws, so
// a session that wrote no dump does not go unnoticed.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// How many output lines contain `text`.
size_t LinesWith(const std::string& output, const std::string& text) {
  // Counts lines, not occurrences: a line that holds the text twice counts once. The tests use
  // this to require that a problem is logged exactly once.
  const auto lines = Lines(output);
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

// Nothing the sanitizers or the C++ runtime print on a crash.
void ExpectNoCrash(const GameRun& r) {
  // A signal alone is not enough to look for, because a sanitizer can print its report and still
  // end the process with an ordinary exit status. The output is therefore searched as well.
  EXPECT_EQ(r.signal, 0) << r.output;
  for (const char* text :
       {"runtime error", "AddressSanitizer", "LeakSanitizer", "terminate called"})
    EXPECT_EQ(r.output.find(text), std::string::npos) << r.output;
}

// A save store written the way other tools write it: the game's schema, rows as given (SQL
// literals, so a test can store a real, a text or a blob where the game keeps an int).
class StoreFile {
 public:
  explicit StoreFile(fs::path path) : path_(std::move(path)) {}

  // Can be called again on the same store: the table is kept, new keys are added and existing ones
  // replaced. Rows are pasted into the statement as they are, so each must be a complete SQL list
  // such as 'souls', 'int', 4764.
  void Create(const std::vector<std::string>& rows) const {
    fs::create_directories(path_.parent_path());
    std::string sql =
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL "
        "CHECK (type IN ('int','string','bool')), value NOT NULL);"
        "PRAGMA ignore_check_constraints = 1;";
    for (const std::string& row : rows) sql += "INSERT OR REPLACE INTO prefs VALUES (" + row + ");";
    Exec(sql);
  }
  // Returns void because ASSERT_EQ needs that. The connection is closed before returning, so no
  // lock of the test's own is left when the game starts.
  void Exec(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // SQLite allocates the message and leaves it to the caller to free; freeing null after a
    // success does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
  }
  // "type:value" of a row as SQLite holds it (a real keeps its text form), or "absent".
  std::string Row(const std::string& key) const {
    // quote() keeps the storage class visible: a number gives int:4764, while a text gives
    // string:'Kestrel' with its quotes. A number that was turned into a text would therefore not
    // compare equal.
    sqlite3* db = nullptr;
    std::string out = "absent";
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT type, quote(value) FROM prefs WHERE key = ?1", -1, &st,
                         nullptr);
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW)
        out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ":" +
              reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      sqlite3_finalize(st);
    }
    // Outside the if, since SQLite may hand back a handle even when opening failed, and that
    // handle has to be closed too.
    sqlite3_close(db);
    return out;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Files in `dir` whose name holds `text` (a store moved aside is named ".unreadable-…").
size_t FilesNamed(const fs::path& dir, const std::string& text) {
  // Looks only at the folder's own entries. The folder must exist, because directory_iterator
  // throws otherwise.
  size_t n = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(text) != std::string::npos) ++n;
  return n;
}

// Gives each test its own temporary folder, with the store and settings under data/ and the dump
// beside it. Clearing data() between cases therefore leaves the dump's path usable.
class HostileInput : public ::testing::Test {
 protected:
  fs::path data() const { return dir_.path() / "data"; }
  fs::path dump() const { return dir_.path() / "dump.json"; }
  // Built anew on each call and holding just a path, so keeping one around never keeps the
  // database open.
  StoreFile store() const { return StoreFile(data() / "prefs.sqlite3"); }
  // Reads the file again on every call and so shows the latest session that wrote it. Check the
  // exit status first, so that a dump from an earlier session is not taken for the new one.
  json Dump() const { return json::parse(ReadFile(dump())); }
  // A short headless session on the test's data folder that writes the dump.
  GameRun Play(std::vector<std::string> extra = {}, const GameRunOptions& options = {}) const {
    std::vector<std::string> args = {"--headless", "--frames",      "30",     "--seed",       "3",
                                     "--data-dir", data().string(), "--dump", dump().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args, options);
  }
  TempDir dir_;
};

// Points a run at the binary of a given installation, so the game meets the data files a test has
// changed there and not the shipped ones.
GameRunOptions Installed(const GameInstall& install) {
  GameRunOptions options;
  options.binary = install.binary();
  return options;
}

// ---- shipped data documents ----

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  // Replaces the first occurrence only. If the shipped file no longer holds the text, the
  // expectation fails, so a case cannot quietly run on an unchanged file.
  const size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// Nested(3) gives [[[]]]: valid JSON whose only trouble is its depth.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']');
}

// A shipped catalogue with one change made through the JSON tree.
std::string Catalogue(const std::function<void(json&)>& change) {
  // Each call starts from the shipped text, so changes never add up between cases. What a JSON
  // tree cannot hold, such as 1e400 or the same key twice, has to be made by editing the text
  // instead.
  json doc = json::parse(ShippedAsset("Data/Config.json"));
  change(doc);
  return doc.dump();
}

TEST_F(HostileInput, ABrokenShippedDataFileExitsOneWithOneLineNamingFileAndProblem) {
  const std::string config = ShippedAsset("Data/Config.json");
  const std::string english = ShippedAsset("Data/Translations/English.json");
  // Most cases change one thing in an otherwise valid file, so the reported problem can only be
  // that change. Erasing index 5 of the categories leaves five and erasing index 3 of the packs
  // leaves three. 4294967297 is 2^32 + 1, which would turn into an ordinary tier of 1 if it were
  // cut to 32 bits. The second itemCategories list is added before the last brace, so it repeats a
  // key that was already read.
  struct Case {
    const char* name;
    std::string file;  // under assets/Data
    std::string text;
    std::string problem;  // in the one line, beside the file's name
  } cases[] = {
      {"a number beyond double range", "Config.json",
       Replaced(config, "\"maxLevel\": 6", "\"maxLevel\": 1e400"), "1e400"},
      {"a negative one", "Config.json", Replaced(config, "\"maxLevel\": 6", "\"maxLevel\": -1e400"),
       "-1e400"},
      {"nesting 5,000 deep", "Config.json",
       Replaced(config, "\"version\"", "\"deep\": " + Nested(5000) + ", \"version\""),
       "nested deeper than 64"},
      {"five item categories", "Config.json",
       Catalogue([](json& d) { d["itemCategories"].erase(5); }), "itemCategories has 5"},
      {"a later empty list of categories", "Config.json",
       config.substr(0, config.rfind('}')) + ", \"itemCategories\": []}", "itemCategories has 0"},
      {"three packs", "Config.json", Catalogue([](json& d) { d["packs"].erase(3); }),
       "packs has 3"},
      {"a hundred million sub-categories", "Config.json",
       Catalogue([](json& d) { d["itemCategories"][1]["numberOfSubCategories"] = 100000000; }),
       "numberOfSubCategories 100000000"},
      {"the largest int of sub-categories", "Config.json",
       Catalogue([](json& d) { d["itemCategories"][1]["numberOfSubCategories"] = 2147483647; }),
       "numberOfSubCategories 2147483647"},
      {"a tier of 1e30", "Config.json",
       Catalogue([](json& d) { d["itemCategories"][0]["items"][1]["tier"] = 1e30; }),
       "tier: expected a whole number from -2147483648 to 2147483647, found 1e+30"},
      {"a tier of 2^32 + 1", "Config.json",
       Catalogue([](json& d) { d["itemCategories"][0]["items"][1]["tier"] = 4294967297u; }),
       "found 4294967297"},
      {"a tier of 2.5", "Config.json",
       Catalogue([](json& d) { d["itemCategories"][0]["items"][1]["tier"] = 2.5; }), "found 2.5"},
      {"a maxLevel of 0", "Config.json",
       Catalogue([](json& d) { d["itemCategories"][2]["maxLevel"] = 0; }), "maxLevel 0"},
      {"a catalogue of 9 MB", "Config.json",
       Replaced(config, "\"version\"",
                "\"pad\": \"" + std::string(9u << 20, 'x') + "\", \"version\""),
       "is larger than"},
      {"a settings file beyond double range", "Settings.json", "{\"caFile\": 1e400}", "1e400"},
      {"a broken English dictionary", "Translations/English.json",
       english.substr(0, english.size() / 2), "Cannot start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so neither the changed file nor a save store carries over to the
    // next.
    TempDir dir;
    GameInstall install(dir.path());
    install.Write(c.file, c.text);
    GameRun r = RunGame({"--headless", "--frames", "10", "--language", "English", "--data-dir",
                         (dir.path() / "data").string()},
                        Installed(install));
    ExpectNoCrash(r);
    // Broken data ends with status 1; a bad command line or script ends with 2.
    EXPECT_EQ(r.status, 1) << r.output;
    // Building a hundred million sub-categories before checking their count would show here as
    // time.
    EXPECT_LT(r.seconds, 20) << "a bound on counts keeps start-up quick";
    const fs::path file = install.DataFile(c.file);
    // The one line names the file and the problem; nothing repeats it.
    std::vector<std::string> lines = Lines(r.output);
    // The dictionary's own line is the Part's "Failed on primary language" before it.
    if (!lines.empty() && lines.front() == "Failed on primary language") lines.erase(lines.begin());
    // An ASSERT, because the checks below read lines[0].
    ASSERT_EQ(lines.size(), 1u) << r.output;
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
  }
}

// Unlike a broken English dictionary, which stops the start with status 1, a broken one for
// another language costs two log lines and the game runs on.
TEST_F(HostileInput, ABrokenDictionaryOfTheChosenLanguageIsNamedAndEnglishIsUsed) {
  TempDir dir;
  GameInstall install(dir.path());
  // The document is well formed apart from one number out of range, so the failure has to come
  // from the number and not from the syntax.
  install.Write("Translations/French.json", "{\"loading\": \"Chargement\", \"x\": 1e400}");
  GameRun r = RunGame({"--headless", "--frames", "10", "--language", "French", "--data-dir",
                       (dir.path() / "data").string()},
                      Installed(install));
  ExpectNoCrash(r);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(LinesWith(r.output, "Failed on primary language"), 1u) << r.output;
  EXPECT_EQ(LinesWith(r.output, install.DataFile("Translations/French.json").string() +
                                    ": number overflow parsing '1e400'"),
            1u)
      << r.output;
}

TEST_F(HostileInput, CatalogueStatsAtTheEndOfTheIntRangeDoNotOverflowInAFight) {
  TempDir dir;
  GameInstall install(dir.path());
  // Stat 1 of a weapon is its souls per kill; a level above 1 adds its upgrade amount.
  install.Write("Config.json", Catalogue([](json& d) {
                  // Both values are the largest int, so adding the upgrade even once in plain int
                  // arithmetic overflows. A build with the undefined behaviour sanitizer would
                  // print "runtime error", which ExpectNoCrash looks for.
                  json& fist = d["itemCategories"][0]["items"][0];
                  fist["baseStats"][1] = 2147483647;
                  fist["statUpgradeAmounts"][1] = 2147483647;
                }));
  const json catalogue = json::parse(ShippedAsset("Data/Config.json"));
  // The key of a stored level joins the category and the item id, as in itemLevelweaponsdagger1.
  // Taking the id from the catalogue keeps the key right if the first weapon is renamed.
  const std::string weapon = catalogue["itemCategories"][0]["items"][0]["id"];
  // This store lies in the local folder's data, not in the fixture's. Only the dump goes to the
  // fixture's path, so that Dump() finds it.
  StoreFile(dir.path() / "data" / "prefs.sqlite3")
      .Create({"'itemLevelweapons" + weapon + "', 'int', 3"});
  GameRun r = RunGame({"--headless", "--autoplay", "--seconds", "60", "--seed", "5", "--data-dir",
                       (dir.path() / "data").string(), "--dump", dump().string()},
                      Installed(install));
  ExpectNoCrash(r);
  ASSERT_EQ(r.status, 0) << r.output;
  const json j = Dump();
  // A wrapped sum would be negative, so a positive amount also shows that the addition was
  // bounded.
  EXPECT_GT(j["souls"].get<int>(), 0) << "the kills were paid, at most up to the cap";
}

// ---- DIR/settings.json ----

TEST_F(HostileInput, ABadSettingsOverrideIsLoggedInOneLineAndIgnored) {
  // Each case builds its own file through a function because one of them is a folder, which no
  // text could describe.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string problem;
  } cases[] = {
      {"a number beyond double range",
       [](const fs::path& p) { std::ofstream(p) << "{\"adsReady\": 1e400}"; },
       "number overflow parsing '1e400'"},
      {"nesting 5,000 deep",
       [](const fs::path& p) { std::ofstream(p) << "{\"adsReady\": " + Nested(5000) + "}"; },
       "nested deeper than 64 levels"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
      {"a file of 9 MB",
       [](const fs::path& p) {
         std::ofstream(p) << "{\"x\": \"" << std::string(9u << 20, 'x') << "\"}";
       },
       "is larger than"},
      {"a list", [](const fs::path& p) { std::ofstream(p) << "[1, 2]"; }, "not a JSON object"},
      {"half a document", [](const fs::path& p) { std::ofstream(p) << "{\"adsReady\": tr"; },
       "parse error at line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share the fixture's data folder, so it is emptied first; otherwise the previous
    // settings.json or store would still be there.
    fs::remove_all(data());
    fs::create_directories(data());
    c.make(data() / "settings.json");
    GameRun r = Play();
    ExpectNoCrash(r);
    EXPECT_EQ(r.status, 0) << r.output;
    // One line in total, so the parser must not add a message of its own beside the game's.
    ASSERT_EQ(Lines(r.output).size(), 1u) << r.output;
    EXPECT_NE(r.output.find("Settings override ignored: " + (data() / "settings.json").string() +
                            ": " + c.problem),
              std::string::npos)
        << r.output;
    // 1000 is the rating of a fresh profile. Reading it from the dump shows that the session ran
    // through after the file was ignored.
    EXPECT_EQ(Dump()["rating"], 1000) << "the game played on";
  }
}

TEST_F(HostileInput, SettingsOfTheWrongTypeKeepTheirDefaults) {
  fs::create_directories(data());
  // The file is a valid JSON object, so it is not refused as a whole and every field has to be
  // judged on its own.
  std::ofstream(data() / "settings.json")
      << "{\"purchaseProducts\": [{\"id\": \"jades1\", \"price\": \"cheap\", \"available\": "
         "\"yes\", \"currencyCode\": 7}], \"adSeconds\": \"long\", \"adsReady\": 3, "
         "\"socialUserId\": [1], \"leaderboardBaseUrl\": {}}";
  GameRun r = Play();
  ExpectNoCrash(r);
  EXPECT_EQ(r.status, 0) << r.output;
  for (const char* field : {"available", "price", "currencyCode"})
    EXPECT_EQ(LinesWith(r.output, std::string("\"") + field + "\" of jades1 has the wrong type"),
              1u)
        << r.output;
  EXPECT_EQ(Dump()["rating"], 1000) << "the game played on";
}

// ---- stored values ----

TEST_F(HostileInput, StoredValuesTheGameCannotHoldReadAsDefaultsOrBoundsAndStayStored) {
  // The table covers two treatments. A whole number outside the range of mastery is read as the
  // nearer bound, so 2147483647 becomes 10000. A rating that is no int at all, such as 4294967301,
  // 2.5 or a text, is read as the default 1000. An empty `logged` marks a value that is accepted
  // without a word, such as -3.
  struct Case {
    const char* name;
    std::string row;      // key, type, value as SQL
    const char* dumpKey;  // what the dump shows for it
    json shown;           // the value the game reads
    std::string logged;   // in the one line about it
    std::string key;      // the row afterwards is untouched
  } cases[] = {
      {"a mastery of 2^31 - 1", "'mastery', 'int', 2147483647", "mastery", 10000,
       "\"mastery\" is 2147483647, outside -10000 to 10000", "mastery"},
      {"a mastery of -2^31", "'mastery', 'int', -2147483648", "mastery", -10000, "read as -10000",
       "mastery"},
      {"a mastery of 2^30", "'mastery', 'int', 1073741824", "mastery", 10000, "read as 10000",
       "mastery"},
      {"a small negative mastery stays", "'mastery', 'int', -3", "mastery", -3, "", "mastery"},
      {"a rating of 1e30", "'rating', 'int', 1e30", "rating", 1000, "\"rating\" holds 1.0e+30",
       "rating"},
      {"a rating of 2^63 - 1", "'rating', 'int', 9223372036854775807", "rating", 1000,
       "holds 9223372036854775807", "rating"},
      {"a rating of 2^32 + 5", "'rating', 'int', 4294967301", "rating", 1000, "holds 4294967301",
       "rating"},
      {"a rating of 'abc'", "'rating', 'int', 'abc'", "rating", 1000, "holds the text 'abc'",
       "rating"},
      {"a rating of 2.5", "'rating', 'int', 2.5", "rating", 1000, "holds 2.5", "rating"},
      {"negative souls stay", "'souls', 'int', -40", "souls", -40, "", "souls"},
      {"a rating stored as a text", "'rating', 'string', '1200'", "rating", 1000,
       "\"rating\" is not saved as a whole number", "rating"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data());
    store().Create({c.row});
    // Taken from the database after writing, not from the case's text, so both sides of the later
    // comparison have the form SQLite gives them.
    const std::string before = store().Row(c.key);
    GameRun r = Play();
    ExpectNoCrash(r);
    ASSERT_EQ(r.status, 0) << r.output;
    // Compares what the game uses in memory; the stored row is checked separately below, since the
    // two are meant to differ.
    EXPECT_EQ(Dump()[c.dumpKey], c.shown);
    if (c.logged.empty()) {
      EXPECT_EQ(Lines(r.output).size(), 0u) << r.output;
    } else {
      EXPECT_EQ(Lines(r.output).size(), 1u) << r.output;
      EXPECT_EQ(LinesWith(r.output, c.logged), 1u) << r.output;
    }
    EXPECT_EQ(store().Row(c.key), before) << "the stored text waits until the game writes the key";
    EXPECT_EQ(FilesNamed(data(), "unreadable"), 0u);
  }
}

TEST_F(HostileInput, HugeItemLevelsAndMasteryPlayAWholeRunWithoutOverflowOrFreeze) {
  // Item 0 of the weapons is the one a fresh profile fights with.
  const json catalogue = json::parse(ShippedAsset("Data/Config.json"));
  const std::string weapon = catalogue["itemCategories"][0]["items"][0]["id"];
  const int maxLevel = catalogue["itemCategories"][0]["maxLevel"];
  // Both ends of the int range, one large value and one just far above any real level. The
  // negative one makes sure the lower bound is applied too.
  for (const char* level : {"2147483647", "-2147483648", "1000000000", "999"}) {
    SCOPED_TRACE(level);
    fs::remove_all(data());
    // The tutorial flags spare the bot the prompts. The mastery is stored at its largest as well,
    // so level and difficulty are both strained in the same run.
    store().Create({"'itemLevelweapons" + weapon + "', 'int', " + level,
                    "'mastery', 'int', 2147483647", "'tutorial1Played', 'int', 1",
                    "'tutorial2Played', 'int', 1", "'tutorial3Played', 'int', 1",
                    "'hasCompensated', 'bool', 1"});
    // No duration is given, so the session lasts until the bot's run is over, and a frozen run
    // would never return.
    GameRun r = RunGame({"--headless", "--autoplay", "--seed", "4", "--data-dir", data().string(),
                         "--dump", dump().string()});
    ExpectNoCrash(r);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_LT(r.seconds, 60) << "the difficulty no longer loops over the mastery";
    EXPECT_EQ(LinesWith(r.output, "\"itemLevelweapons" + weapon + "\" is " + level), 1u)
        << r.output;
    const json j = Dump();
    // The level is read into 1..maxLevel: at most the top level's yield, never a fortune.
    EXPECT_LT(j["souls"].get<int>(), 100000) << "level read as at most " << maxLevel;
    // A score that had overflowed could come out negative.
    EXPECT_GE(j["lastScore"].get<int>(), 0);
  }
}

TEST_F(HostileInput, ASocialIdThatIsNotUtf8IsDumpedReplacedAsValidJson) {
  // The bytes ff and fe never occur in UTF-8, while 41 is the letter A. The cast stores them as a
  // text without checking the encoding.
  store().Create({"'socialId', 'string', CAST(x'ff41fe' AS TEXT)"});
  GameRun r = Play();
  ExpectNoCrash(r);
  ASSERT_EQ(r.status, 0) << r.output;
  // Each invalid byte becomes U+FFFD, written EF BF BD in UTF-8, and the A between them survives.
  // The literal is split because a hex escape takes every hex digit that follows, so an A written
  // directly after it would become part of the escape.
  EXPECT_EQ(Dump()["socialId"],
            "\xEF\xBF\xBD"
            "A"
            "\xEF\xBF\xBD");
  EXPECT_EQ(store().Row("socialId"),
            "string:'\xff"
            "A"
            "\xfe'")
      << "the stored id is kept";
}

// ---- stores in odd states ----

// A returning player's store, as the checks below expect to find it again.
const std::vector<std::string> kProgress = {
    "'souls', 'int', 4764",        "'jades', 'int', 35",          "'tutorial1Played', 'int', 1",
    "'tutorial2Played', 'int', 1", "'tutorial3Played', 'int', 1", "'hasCompensated', 'bool', 1",
    "'name', 'string', 'Kestrel'"};

// Needs the bytes read after the store was written and closed. They are compared before Row()
// opens the database, so the test's own access cannot affect the result. The 4764 belongs to
// kProgress and must change with it.
void ExpectProgressKept(const StoreFile& store, const std::string& bytesBefore) {
  EXPECT_EQ(ReadFile(store.path()), bytesBefore) << "the store file is left exactly as it was";
  EXPECT_EQ(store.Row("souls"), "int:4764");
  EXPECT_EQ(FilesNamed(store.path().parent_path(), "unreadable"), 0u);
}

TEST_F(HostileInput, AStoreWithARowOutsideTheSchemaLosesOnlyThatRow) {
  store().Create(kProgress);
  // The second call adds to the rows of the first. Neither type is allowed by the schema's CHECK,
  // which Create switches off for its own connection.
  store().Create({"'volume', 'float', 0.5", "'shade', 'colour', x'00ff00'"});
  GameRun r = Play();
  ExpectNoCrash(r);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Dump()["souls"], 4764);
  EXPECT_EQ(Dump()["jades"], 35);
  EXPECT_EQ(LinesWith(r.output, "\"volume\" has the type 'float'"), 1u) << r.output;
  EXPECT_EQ(LinesWith(r.output, "\"shade\" has the type 'colour'"), 1u) << r.output;
  EXPECT_EQ(FilesNamed(data(), "unreadable"), 0u);
  // The row is ignored on reading but not deleted from the store.
  EXPECT_EQ(store().Row("volume"), "float:0.5");
}

TEST_F(HostileInput, AStoreThatIsNotADatabaseIsMovedAsideWithItsBytesAndANewOneStarted) {
  fs::create_directories(data());
  // The text does not begin with SQLite's file header, so SQLite refuses it as a database instead
  // of finding a damaged page later.
  const std::string garbage =
      "this is not a database, but someone's notes\n" + std::string(5000, 'z');
  std::ofstream(store().path(), std::ios::binary) << garbage;
  GameRun r = Play();
  ExpectNoCrash(r);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(LinesWith(r.output, "is damaged"), 1u) << r.output;
  // Asserted before the loop, which would pass without comparing anything if no file had been
  // moved aside.
  ASSERT_EQ(FilesNamed(data(), "unreadable"), 1u);
  for (const auto& entry : fs::directory_iterator(data())) {
    if (entry.path().filename().string().find("unreadable") != std::string::npos) {
      EXPECT_EQ(ReadFile(entry.path()), garbage);
    }
  }
  // Row() opens the original path, so an answer there shows that a valid database has taken the
  // place of the old file.
  EXPECT_EQ(store().Row("hasCompensated"), "bool:1") << "the new store is written";
}

TEST_F(HostileInput, AStoreOnAFullDiskIsReadLeftAsItIsAndFoundAgainOnceThereIsSpace) {
  fs::create_directories(data());
  if (::mount("tmpfs", data().c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "a full disk needs a small tmpfs, and mounting one is not allowed here ("
                 << std::strerror(errno) << ")";
  // Made only after the mount has succeeded, and run on every way out, including a failed ASSERT.
  // The fixture deletes its folder after the test body, so the mount is gone by then; MNT_DETACH
  // lets go even if something still uses it.
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{data()};
  // Written after the mount, so the store lies on the small disk and not in the folder hidden
  // beneath it, and before the filler takes the space that is left.
  store().Create(kProgress);
  const std::string before = ReadFile(store().path());
  {
    // Fill every block that is left.
    std::ofstream fill(data() / "filler", std::ios::binary);
    const std::string block(4096, '\0');
    // The loop ends when a write fails, which on this disk means that its 256 KB are used up.
    while (fill.write(block.data(), block.size())) {
    }
  }
  GameRun full = Play();
  ExpectNoCrash(full);
  ASSERT_EQ(full.status, 0) << full.output;
  ASSERT_EQ(Lines(full.output).size(), 1u) << full.output;
  EXPECT_EQ(LinesWith(full.output, "cannot be written"), 1u) << full.output;
  EXPECT_EQ(LinesWith(full.output, "progress of this session will not be saved"), 1u);
  EXPECT_EQ(Dump()["souls"], 4764) << "the session plays the stored profile";
  ExpectProgressKept(store(), before);

  // Frees the space without touching the store, so the second session meets the very file the
  // first one left.
  fs::remove(data() / "filler");
  GameRun later = Play();
  ASSERT_EQ(later.status, 0) << later.output;
  EXPECT_EQ(Lines(later.output).size(), 0u) << later.output;
  EXPECT_EQ(Dump()["souls"], 4764) << "once space is back the profile is still there";
  EXPECT_EQ(Dump()["jades"], 35);
}

TEST_F(HostileInput, AStoreInAReadOnlyFolderIsPlayedFromMemory) {
  store().Create(kProgress);
  const std::string before = ReadFile(store().path());
  // Root ignores permissions, so as root the folder is made read-only by a read-only mount.
  struct Unmount {
    // Holds the folder to restore. The mount goes first, since permissions cannot be changed
    // through a read-only one; then the owner gets full access back, so that the temporary folder
    // can be deleted.
    fs::path at;
    bool mounted = false;
    ~Unmount() {
      if (mounted) ::umount2(at.c_str(), MNT_DETACH);
      fs::permissions(at, fs::perms::owner_all, fs::perm_options::add);
    }
  } restore{data()};
  if (::getuid() == 0) {
    // Two calls are needed because Linux ignores the read-only flag while creating a bind mount
    // and applies it only on a remount.
    if (::mount(data().c_str(), data().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, data().c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      GTEST_SKIP() << "a read-only folder needs a read-only bind mount here ("
                   << std::strerror(errno) << ")";
    restore.mounted = true;
  } else {
    // Only the folder loses its write permission; the store file keeps its own. SQLite still
    // cannot save, because it has to create its journal beside the database.
    fs::permissions(data(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  GameRun r = Play();
  ExpectNoCrash(r);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(LinesWith(r.output, "progress of this session will not be saved"), 1u) << r.output;
  EXPECT_EQ(Dump()["souls"], 4764);
  ExpectProgressKept(store(), before);
}

TEST_F(HostileInput, AStoreThatCannotBeReadIsLeftAsItIs) {
  store().Create(kProgress);
  const std::string before = ReadFile(store().path());
  GameRunOptions options;
  // Root reads any file, so as root the game runs as an unprivileged user, from a copy of the
  // installation that user can reach wherever the build tree lies.
  std::optional<GameInstall> install;
  if (::getuid() == 0) {
    install.emplace(dir_.path() / "install", true);
    options.binary = install->binary();
    options.uid = 65534;
    // The unprivileged user must be able to enter these folders and write in them. The store's
    // owner is left alone, so its lack of permissions is the one thing in the way, and the game
    // would be able to move the file aside if it tried.
    for (const fs::path& p : {dir_.path(), data(), dir_.path() / "install"})
      ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p;
  }
  fs::permissions(store().path(), fs::perms::none);
  GameRun r = Play({}, options);
  // Restored before any check, since an ASSERT could end the test early and ExpectProgressKept has
  // to read the file.
  fs::permissions(store().path(), fs::perms::owner_read | fs::perms::owner_write);
  ExpectNoCrash(r);
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(Lines(r.output).size(), 1u) << r.output;
  EXPECT_EQ(LinesWith(r.output, "is left as it is"), 1u) << r.output;
  EXPECT_EQ(Dump()["souls"], 0) << "nothing could be read";
  ExpectProgressKept(store(), before);
}

TEST_F(HostileInput, AStoreLockedByAnotherProgramIsReadAndLeftAsItIs) {
  store().Create(kProgress);
  const std::string before = ReadFile(store().path());
  // Another program holds the store's exclusive lock with a change it has not committed.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store().path().c_str(), &other), SQLITE_OK);
  // The open transaction sets souls to 1 but never commits. The session must show the committed
  // 4764, so it may neither wait for the other program nor pick up its unfinished change.
  ASSERT_EQ(sqlite3_exec(other,
                         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                         "UPDATE prefs SET value = 1 WHERE key = 'souls';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  GameRun r = Play();
  // Undone and closed before the checks, because Row() could not read the store while the
  // exclusive lock was held.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ExpectNoCrash(r);
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(Lines(r.output).size(), 1u) << r.output;
  EXPECT_EQ(LinesWith(r.output, "database is locked"), 1u) << r.output;
  EXPECT_EQ(Dump()["souls"], 4764);
  ExpectProgressKept(store(), before);
}

// ---- one copy per data folder ----

// Whether process `pid` holds a flock, as the kernel lists them.
bool HoldsFlock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    // A line reads like "1: FLOCK ADVISORY WRITE 1234 ...", so the fifth word is the process id.
    std::istringstream in(line);
    std::string number, kind, mode, access, holder;
    in >> number >> kind;
    // A request that is waiting has an arrow before its kind; reading one more word brings the
    // columns back into step.
    if (kind == "->") in >> kind;
    in >> mode >> access >> holder;
    if (kind == "FLOCK" && holder == std::to_string(pid)) return true;
  }
  return false;
}

TEST_F(HostileInput, ASecondCopyOnOneDataFolderLeavesWithOneLineAndTouchesNothing) {
  store().Create(kProgress);
  const std::string firstOut = (dir_.path() / "first.txt").string();
  // The frame count is far more than the test needs, so the first copy is still running when the
  // second starts. It gets no dump path, which lets the later check on the dump speak for the
  // second copy alone.
  pid_t first =
      StartGame({"--headless", "--frames", "100000000", "--data-dir", data().string()}, firstOut);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Looks every 10 ms for up to 30 s. Starting the second copy before the first holds the lock
  // could let the second one win the folder.
  while (!HoldsFlock(first) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(HoldsFlock(first)) << "the first copy did not take the folder";

  GameRun second = Play();
  ::kill(first, SIGKILL);
  // Collects the killed process before any check can end the test, so no child is left behind.
  FinishGame(first, firstOut);
  ExpectNoCrash(second);
  EXPECT_EQ(second.status, 1) << second.output;
  ASSERT_EQ(Lines(second.output).size(), 1u) << second.output;
  EXPECT_EQ(LinesWith(second.output, "another copy of the game is using " + data().string()), 1u)
      << second.output;
  EXPECT_FALSE(fs::exists(dump())) << "the second copy ran nothing";
  EXPECT_EQ(FilesNamed(data(), "unreadable"), 0u);

  // The kernel lets the lock go with the first copy, however it ended.
  GameRun third = Play();
  // Run with the same arguments as the refused copy, so the only difference is that the first one
  // is gone.
  EXPECT_EQ(third.status, 0) << third.output;
  EXPECT_EQ(Dump()["souls"], 4764);
}

// ---- scripts and the driver ----

TEST_F(HostileInput, ScriptsThatCannotBeRunExitTwoWithOneLine) {
  fs::create_directories(data());
  const fs::path longLine = dir_.path() / "long.txt";
  // The line is 5,008 characters long, well over the limit of 1024, and a valid quit follows it.
  // The script must be refused as a whole, not run from its second line.
  std::ofstream(longLine) << "1 click " << std::string(5000, 'A') << "\n1 quit\n";
  // The two devices never reach an end of file, so reading has to stop at a limit of its own. For
  // the noise only the path is expected in the message, since random bytes can break more than one
  // rule.
  struct Case {
    const char* name;
    std::string script;
    std::string problem;
  } cases[] = {
      {"an endless device of zeros", "/dev/zero", "/dev/zero: is larger than"},
      {"an endless device of noise", "/dev/urandom", "/dev/urandom: "},
      {"a folder", dir_.path().string(), "is a folder"},
      {"a line of 5,000 characters", longLine.string(), "line 1: longer than 1024 characters"},
      {"a missing file", (dir_.path() / "none.txt").string(), "cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun r = RunGame({"--headless", "--script", c.script, "--data-dir", data().string()});
    ExpectNoCrash(r);
    EXPECT_EQ(r.status, 2) << r.output;
    // Only the first 500 characters are printed on failure, because a script's bad content could
    // fill the message.
    ASSERT_EQ(Lines(r.output).size(), 1u) << r.output.substr(0, 500);
    EXPECT_NE(r.output.find(c.problem), std::string::npos) << r.output.substr(0, 500);
    // The peak is counted in KB, so the bound is 512 MB.
    EXPECT_LT(r.peakKb, 512 * 1024) << "the script was not read whole";
  }
}

TEST_F(HostileInput, ABurstOfTapsInOneFrameIsHandledInLinearTime) {
  const fs::path script = dir_.path() / "burst.txt";
  {
    // The inner block closes the stream, and with it writes out the last buffered lines, before
    // the game opens the file.
    std::ofstream out(script);
    // All 200,000 taps fall at the same moment. Searching a list of that length for each of them
    // would take some 20 billion comparisons.
    for (int i = 0; i < 200000; ++i) out << "0.1 tap 0.7 0.5\n";
    out << "0.5 quit\n";
  }
  GameRun r = RunGame({"--headless", "--script", script.string(), "--data-dir", data().string(),
                       "--dump", dump().string()});
  ExpectNoCrash(r);
  EXPECT_EQ(r.status, 0) << r.output.substr(0, 500);
  // Pairing each finger with its touch by a search made this take minutes.
  EXPECT_LT(r.seconds, 30);
}

TEST_F(HostileInput, ADumpThatCannotBeWrittenFailsTheRun) {
  // The first path lies in a folder that does not exist; the second is itself a folder. Opening
  // either for writing fails, but for different reasons.
  for (const fs::path& target : {dir_.path() / "missing" / "dump.json", dir_.path()}) {
    SCOPED_TRACE(target.string());
    GameRun r = RunGame(
        {"--headless", "--frames", "5", "--data-dir", data().string(), "--dump", target.string()});
    ExpectNoCrash(r);
    // The session itself is fine, yet the status must be 1, so that a script waiting for the dump
    // learns that there is none.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(LinesWith(r.output, "cannot write the dump " + target.string()), 1u) << r.output;
  }
}

TEST_F(HostileInput, ASaveJournalThatCannotBeWrittenStopsTheStart) {
  // The parent folder does not exist, so the journal cannot be created.
  const fs::path target = dir_.path() / "missing" / "saves.journal";
  GameRun r = RunGame({"--headless", "--frames", "5", "--data-dir", data().string(),
                       "--save-journal", target.string()});
  ExpectNoCrash(r);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(LinesWith(r.output, "cannot write the save journal " + target.string()), 1u)
      << r.output;
}

// ---- long play ----

TEST_F(HostileInput, MemoryStaysFlatOverManyRunsBackToBack) {
  // The sanitizer keeps freed memory in quarantine, which would grow with any long session; with
  // none, the peak follows what the game holds.
  const char* inherited = std::getenv("ASAN_OPTIONS");
  GameRunOptions options;
  // The added options come after the inherited ones because the sanitizer lets a later setting
  // win. Everything else the caller asked for stays in force.
  options.env = {{"ASAN_OPTIONS", std::string(inherited ? inherited : "") +
                                      ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"}};
  // Plays for the given time from an empty data folder and returns the peak memory in KB with the
  // souls earned. Both sessions use the same seed and start alike, so the duration is what sets
  // them apart.
  auto session = [&](const char* seconds) {
    fs::remove_all(data());
    // A low frame rate covers more play per frame; the bot plays run after run.
    GameRun r = RunGame({"--headless", "--autoplay", "--seconds", seconds, "--fps", "30", "--seed",
                         "3", "--data-dir", data().string(), "--dump", dump().string()},
                        options);
    EXPECT_EQ(r.status, 0) << r.output;
    return std::make_pair(r.peakKb, Dump()["souls"].get<int>());
  };
  const auto [shortPeak, shortSouls] = session("60");
  const auto [longPeak, longSouls] = session("600");
  // Flat memory would prove nothing if the long session had stopped playing early, so it must also
  // have earned more.
  EXPECT_GT(longSouls, shortSouls) << "the long session played on";
  // Ten times the play may add less than 6 * 1024 KB, that is 6 MB, to the peak. The bound is
  // relative to the short session, so the game's basic size does not matter.
  EXPECT_LT(longPeak, shortPeak + 6 * 1024)
      << "short " << shortPeak << " KB, long " << longPeak << " KB";
}

}  // namespace
}  // namespace game::test
