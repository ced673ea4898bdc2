// The audio table: which source plays what, the sound and music switches, pitch in slowed time,
// the soundtrack's draw by the wave director's speed, and the weapon's hit list.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "combat/audio_manager.h"
#include "combat/npc_manager.h"
#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "foundation/setup_manager.h"
#include "tests/support/combat_fixture.h"

namespace game::testing {
namespace {

// Names end in their index, so Clips("swing", 4) yields swing0 to swing3. Tests match the prefix
// to tell which list was used and the last digit to tell which entry.
std::vector<engine::ClipRef> Clips(const std::string& name, int count, double seconds = 0.5) {
  std::vector<engine::ClipRef> clips;
  for (int i = 0; i < count; ++i)
    clips.push_back(engine::AudioClip::LengthOnly(name + std::to_string(i), seconds));
  return clips;
}

// The engine owns every object made here; the references that Build and Director return are valid
// only while their objects live. A typical test builds the manager, steps the engine so that the
// soundtrack starts, clears the device's history, then calls the manager and reads what was
// played.
class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() : engine_(testsupport::MakeQuietEngine(5)) {}

  // Saved switches must be in the prefs before this call: tests read soundOn, musicOn and the
  // soundtrack's volume straight after it, without a step. The batch lives until the return, so
  // every source and clip is assigned while it is still open.
  AudioManager& Build(int pieces = 9) {
    engine::Engine& e = *engine_;
    engine::World::CreationBatch batch(e.world());
    engine::GameObject& object = e.CreateObject("AudioManager");
    object.AddComponent<engine::AudioSource>();
    AudioManager& a = object.AddComponent<AudioManager>();
    // Each source sits on a child object of its own, which gives it its own sourceId; that is how
    // a test tells which source played a clip.
    auto source = [&](const char* name) {
      return &e.CreateObject(name, &object).AddComponent<engine::AudioSource>();
    };
    a.hitSource = source("Hit");
    a.swingSource = source("Swing");
    a.effect1Source = source("Effect1");
    a.effect2Source = source("Effect2");
    a.soundtrackSource = source("Soundtrack");
    a.buttonClip = engine::AudioClip::LengthOnly("button", 0.1);
    a.scrollClip = engine::AudioClip::LengthOnly("scroll", 0.1);
    a.startingClip = engine::AudioClip::LengthOnly("starting", 1);
    a.endingClip = engine::AudioClip::LengthOnly("ending", 1);
    a.shieldClip = engine::AudioClip::LengthOnly("shield", 0.5);
    a.lightningClip = engine::AudioClip::LengthOnly("lightning", 0.5);
    a.slowClip = engine::AudioClip::LengthOnly("slow", 0.5);
    a.slowContinuedClip = engine::AudioClip::LengthOnly("slowLoop", 2);
    a.slowEnd = engine::AudioClip::LengthOnly("slowEnd", 0.5);
    a.unarmedHitClips = Clips("unarmed", 3);
    a.clawHitClips = Clips("claw", 3);
    a.daggerHitClips = Clips("dagger", 3);
    a.swordHitClips = Clips("sword", 3);
    a.axeHitClips = Clips("axe", 3);
    a.polearmHitClips = Clips("polearm", 3);
    a.thugScreamClips = Clips("thugScream", 3);
    a.blinkerScreamClips = Clips("blinkerScream", 3);
    a.bruteScreamClips = Clips("bruteScream", 3);
    a.swingClips = Clips("swing", 4);
    // Pieces last 3 s, and the tests of the hand-over rely on that length: their step counts and
    // the gap they compute assume it.
    a.soundtrackList = Clips("piece", pieces, 3.0);
    return a;
  }

  engine::NullAudioDevice& Device() { return *engine::AudioSource::NullDevice(*engine_); }
  // Clip names played since the last call.
  std::vector<std::string> Played() {
    // Reading also empties the history. Tests call this and ignore the result to drop the
    // soundtrack's start, or earlier effects, before they count anything.
    std::vector<std::string> names;
    for (const auto& r : Device().History()) names.push_back(r.clip);
    Device().ClearHistory();
    return names;
  }
  // The soundtrack pieces chosen over `draws` fresh draws.
  std::set<std::string> Draws(AudioManager& a, int draws) {
    // Stopping the source makes the manager choose again in the next step, so each pass is one
    // draw without waiting 3 s for a piece to end. The music must be on, since no new piece starts
    // otherwise. The set drops repeats: with 60 even draws from three pieces, the chance of
    // missing one is below one in a billion.
    std::set<std::string> seen;
    for (int i = 0; i < draws; ++i) {
      a.soundtrackSource->Stop();
      engine_->Step(kFrame);
      seen.insert(a.soundtrackSource->clip()->Name());
    }
    return seen;
  }
  NpcManager& Director(float speed) {
    // The speed is set after the director's first step, so nothing that frame does to it can
    // replace the test's value.
    NpcManager& d = engine_->CreateObject("NpcManager").AddComponent<NpcManager>();
    engine_->Step(kFrame);
    d.speed = speed;
    return d;
  }

  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(AudioManagerTest, EveryEffectPlaysOnItsOwnSource) {
  AudioManager& a = Build();
  engine::AudioSource& enemySource =
      engine_->CreateObject("Enemy").AddComponent<engine::AudioSource>();
  // This step starts the soundtrack and the next line drops its record. No step follows in this
  // test, so the history then holds only what the calls below play.
  engine_->Step(kFrame);
  Played();
  struct Case {
    std::function<void()> call;
    engine::AudioSource* source;
    std::string clipPrefix;
  };
  // No weapon is set up in this test, so a plain hit draws from the unarmed list.
  const Case cases[] = {
      {[&] { a.playButtonSound(); }, a.audioSource.get(), "button"},
      {[&] { a.playScrollSound(); }, a.audioSource.get(), "scroll"},
      {[&] { a.PlaySwing(); }, a.swingSource.get(), "swing"},
      {[&] { a.playSwingSound(3); }, a.swingSource.get(), "swing"},
      {[&] { a.playHitSound(); }, a.hitSource.get(), "unarmed"},
      {[&] { a.PlayThugScream(&enemySource); }, &enemySource, "thugScream"},
      {[&] { a.PlayBlinkerScream(&enemySource); }, &enemySource, "blinkerScream"},
      {[&] { a.PlayBruteScream(&enemySource); }, &enemySource, "bruteScream"},
      {[&] { a.playBlock(); }, a.effect1Source.get(), "shield"},
      {[&] { a.playLightning(); }, a.effect1Source.get(), "lightning"},
      {[&] { a.playStarting(); }, a.effect1Source.get(), "starting"},
      {[&] { a.playEnding(); }, a.effect1Source.get(), "ending"},
  };
  for (const Case& c : cases) {
    c.call();
    const auto& history = Device().History();
    ASSERT_EQ(history.size(), 1u) << c.clipPrefix;
    EXPECT_EQ(history[0].source, c.source->sourceId()) << c.clipPrefix;
    // Lists draw at random, so only the start of the name is fixed: rfind with position 0 matches
    // at the beginning alone, as "swing" does in "swing2".
    EXPECT_EQ(history[0].clip.rfind(c.clipPrefix, 0), 0u) << history[0].clip;
    Device().ClearHistory();
  }
  // Being hit plays two clips in a fixed order, the blow and then a scream.
  a.playGotHitSound();
  const auto played = Played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].rfind("unarmed", 0), 0u);
  EXPECT_EQ(played[1].rfind("thugScream", 0), 0u);
  // The grunt draws nothing new: it must repeat the very scream just heard, so after thugScream1
  // the expected name is thugScream1 again, not just any scream.
  a.playGruntSound();
  EXPECT_EQ(Played(), std::vector<std::string>{played[1]}) << "the swing source plays again";
}

TEST_F(AudioManagerTest, SlowMotionLoopsUntilItEnds) {
  AudioManager& a = Build();
  engine_->Step(kFrame);
  // Slow motion uses two sources at once: a single opening clip on effect1 and the loop on
  // effect2. Ending it stops the loop and puts the closing clip on effect1.
  a.startSlow();
  EXPECT_TRUE(a.effect2Source->loop());
  EXPECT_EQ(a.effect2Source->clip()->Name(), "slowLoop");
  EXPECT_EQ(a.effect1Source->clip()->Name(), "slow");
  for (int i = 0; i < 300; ++i) engine_->Step(kFrame);
  EXPECT_TRUE(a.effect2Source->isPlaying()) << "the loop outlasts its clip";
  a.endSlow();
  EXPECT_FALSE(a.effect2Source->isPlaying());
  EXPECT_FALSE(a.effect2Source->loop());
  EXPECT_EQ(a.effect1Source->clip()->Name(), "slowEnd");
  // Sound switched off while the loop runs: the end still stops it, silently.
  a.startSlow();
  a.toggleSound();
  // Drops the clips startSlow has just played, so that the empty history checked at the end speaks
  // for endSlow alone.
  Played();
  a.endSlow();
  EXPECT_FALSE(a.effect2Source->isPlaying());
  EXPECT_TRUE(Played().empty());
}

TEST_F(AudioManagerTest, WithSoundOffNoEffectPlaysButTheMusicStillFollowsItsSwitch) {
  engine_->prefs().SetInt("soundOn", 0);
  AudioManager& a = Build();
  EXPECT_FALSE(a.soundOn);
  engine_->Step(kFrame);
  EXPECT_TRUE(a.soundtrackSource->isPlaying());
  Played();
  engine::AudioSource& enemySource =
      engine_->CreateObject("Enemy").AddComponent<engine::AudioSource>();
  a.playButtonSound();
  a.playScrollSound();
  a.PlaySwing();
  a.playHitSound();
  a.playGotHitSound();
  a.PlayThugScream(&enemySource);
  a.PlayBruteScream(&enemySource);
  a.PlayBlinkerScream(&enemySource);
  a.playBlock();
  a.playLightning();
  a.startSlow();
  a.endSlow();
  a.playStarting();
  a.playEnding();
  a.playGruntSound();
  EXPECT_TRUE(Played().empty());
  // The time scale changes while sound is off, so a manager that still updated the pitch would
  // show 0.7 here instead of 1.
  engine_->SetTimeScale(0.7f);
  engine_->Step(kFrame);
  EXPECT_EQ(a.hitSource->pitch(), 1.0f) << "the pitch is left alone while sound is off";
  // The toggle answers the new state and stores it at once, as 1 or 0.
  EXPECT_TRUE(a.toggleSound());
  EXPECT_EQ(engine_->prefs().GetInt("soundOn"), 1);
  a.playButtonSound();
  EXPECT_EQ(Played().size(), 1u);
  EXPECT_FALSE(a.toggleSound());
  EXPECT_EQ(engine_->prefs().GetInt("soundOn"), 1 - 1);
}

TEST_F(AudioManagerTest, MusicOffSilencesThePieceAtOnceWithoutStoppingIt) {
  AudioManager& a = Build();
  engine_->Step(kFrame);
  ASSERT_TRUE(a.soundtrackSource->isPlaying());
  EXPECT_FLOAT_EQ(a.soundtrackSource->volume(), 0.2f);
  const std::string piece = a.soundtrackSource->clip()->Name();
  // Music off works through the volume: the piece runs on unheard, and the switch only keeps a new
  // one from starting after it.
  EXPECT_FALSE(a.toggleMusic());
  EXPECT_FLOAT_EQ(a.soundtrackSource->volume(), 0.0f);
  EXPECT_TRUE(a.soundtrackSource->isPlaying());
  // The fallback of 1 makes a missing key fail this check, so the 0 must really have been stored.
  EXPECT_EQ(engine_->prefs().GetInt("musicOn", 1), 0);
  for (int i = 0; i < 400; ++i) engine_->Step(kFrame);
  EXPECT_FALSE(a.soundtrackSource->isPlaying()) << "no new piece starts while music is off";
  EXPECT_TRUE(a.toggleMusic());
  EXPECT_FLOAT_EQ(a.soundtrackSource->volume(), 0.2f);
  EXPECT_EQ(engine_->prefs().GetInt("musicOn"), 1);
  // The volume comes back inside toggleMusic, but a piece is chosen only in a step, so playing is
  // checked after one.
  engine_->Step(kFrame);
  EXPECT_TRUE(a.soundtrackSource->isPlaying());
}

TEST_F(AudioManagerTest, ASavedMusicOffStartsSilent) {
  engine_->prefs().SetInt("musicOn", 0);
  AudioManager& a = Build();
  EXPECT_FALSE(a.musicOn);
  // Checked before the first step, so a saved "off" must already have reached the volume when
  // Build returns.
  EXPECT_FLOAT_EQ(a.soundtrackSource->volume(), 0.0f);
  engine_->Step(kFrame);
  EXPECT_FALSE(a.soundtrackSource->isPlaying());
}

TEST_F(AudioManagerTest, HitsAndSwingsFollowTheTimeScale) {
  AudioManager& a = Build();
  engine_->SetTimeScale(0.7f);
  // The manager copies the time scale to the pitch during a step, so a change shows only after
  // one. Only fighting sounds follow it; effect1 keeps its pitch of 1.
  engine_->Step(kFrame);
  EXPECT_FLOAT_EQ(a.hitSource->pitch(), 0.7f);
  EXPECT_FLOAT_EQ(a.swingSource->pitch(), 0.7f);
  EXPECT_FLOAT_EQ(a.effect1Source->pitch(), 1.0f);
  Played();
  a.playHitSound();
  ASSERT_EQ(Device().History().size(), 1u);
  // The device's record holds the pitch the clip was played with, which shows that the slowed
  // pitch reached the playback and not just the source's setting.
  EXPECT_FLOAT_EQ(Device().History()[0].pitch, 0.7f);
  engine_->SetTimeScale(1);
  engine_->Step(kFrame);
  EXPECT_FLOAT_EQ(a.swingSource->pitch(), 1.0f);
}

// The choice is a window of three neighbouring pieces that moves up the list with the speed: of
// nine pieces, speed 0 gives 2 to 4, 1.75 gives 3 to 5 and 4 gives 6 to 8. A director at speed 0
// is not the same as no director, which gives 0 to 2.
TEST_F(AudioManagerTest, TheSoundtrackFollowsTheDirectorsSpeed) {
  AudioManager& a = Build();
  EXPECT_EQ(Draws(a, 60), (std::set<std::string>{"piece0", "piece1", "piece2"}))
      << "the menus play the first three";
  NpcManager& director = Director(4.0f);
  EXPECT_EQ(Draws(a, 60), (std::set<std::string>{"piece6", "piece7", "piece8"}));
  director.speed = 0;
  EXPECT_EQ(Draws(a, 60), (std::set<std::string>{"piece2", "piece3", "piece4"}));
  director.speed = 1.75f;
  EXPECT_EQ(Draws(a, 60), (std::set<std::string>{"piece3", "piece4", "piece5"}));
  engine_->Destroy(director.gameObject());
  engine_->Step(kFrame);
  EXPECT_EQ(NpcManager::instance(), nullptr);
  EXPECT_EQ(Draws(a, 60), (std::set<std::string>{"piece0", "piece1", "piece2"}))
      << "once the fight is gone its director is not read";
}

TEST_F(AudioManagerTest, AShortSoundtrackKeepsDrawingFromItsLastPieces) {
  // With seven pieces the window 6 to 8 for speed 4 would run off the list, so it slides back to
  // the last three, 4 to 6.
  AudioManager& a = Build(7);
  Director(4.0f);
  EXPECT_EQ(Draws(a, 60), (std::set<std::string>{"piece4", "piece5", "piece6"}));
  AudioManager& b = *AudioManager::instance();
  // A list shorter than the window is used whole. The upper end is exclusive: 0 and 2 cover short0
  // and short1.
  b.soundtrackList = Clips("short", 2);
  int lo = 0, hi = 0;
  b.SoundtrackRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2);
}

TEST_F(AudioManagerTest, ThePieceInProgressPlaysToItsEnd) {
  AudioManager& a = Build();
  engine_->Step(kFrame);
  const std::string first = a.soundtrackSource->clip()->Name();
  // The director arrives while a piece is playing; its speed must count only at the next draw, not
  // cut the current piece short.
  Director(4.0f);
  for (int i = 0; i < 60; ++i) engine_->Step(kFrame);
  EXPECT_EQ(a.soundtrackSource->clip()->Name(), first);
  EXPECT_FALSE(a.soundtrackSource->loop());
  for (int i = 0; i < 200; ++i) engine_->Step(kFrame);  // past the 3 s piece
  // The last character gives the index because the nine pieces have one-digit numbers; a list of
  // more than ten would need real parsing.
  const int index = a.soundtrackSource->clip()->Name().back() - '0';
  EXPECT_GE(index, 6) << "the next piece follows the new speed";
}

// The hand-over between pieces is part of the silence a listener hears between them: the next
// piece starts in the frame after the last one ended, far inside the 0.3 s a change may take.
TEST_F(AudioManagerTest, TheNextPieceStartsTheFrameAfterTheLastOneEnds) {
  Build();
  std::vector<double> starts;
  for (int i = 0; i < 60 * 10; ++i) {
    engine_->Step(kFrame);
    for (const auto& r : Device().History())
      if (r.clip.rfind("piece", 0) == 0) starts.push_back(r.time);
    // Cleared after every step, so each start is collected once.
    Device().ClearHistory();
  }
  ASSERT_GE(starts.size(), 3u);
  for (size_t i = 1; i < starts.size(); ++i) {
    // The time between two starts less the piece's length is the silence: starts at 0 and 3.02 s
    // leave a gap of 0.02 s. Below zero means overlap or a cut; the tiny margin absorbs rounding.
    const double gap = starts[i] - starts[i - 1] - 3.0;  // every piece lasts 3 s
    EXPECT_GE(gap, -1e-6) << "a piece cut short";
    EXPECT_LE(gap, 2 * kFrame + 1e-6) << "between pieces " << i - 1 << " and " << i;
  }
}

TEST_F(AudioManagerTest, TheEquippedWeaponPicksTheHitList) {
  AudioManager& a = Build();
  struct Case {
    int subCategory;
    const char* id;
    const std::vector<engine::ClipRef>* list;
  };
  const Case cases[] = {{0, "fist1", &a.unarmedHitClips},    {0, "fist2", &a.clawHitClips},
                        {0, "fist4", &a.clawHitClips},       {1, "dagger1", &a.daggerHitClips},
                        {2, "sword3", &a.swordHitClips},     {3, "axe1", &a.axeHitClips},
                        {4, "polearm2", &a.polearmHitClips}, {5, "odd", &a.unarmedHitClips},
                        {-1, "odd", &a.unarmedHitClips}};
  // Addresses are compared, so HitClipsFor must return the member list itself, not a copy.
  // Subcategory 0 is split by id, fist1 to unarmed and fist2 and fist4 to claws; subcategories
  // outside 0 to 4 fall back to unarmed.
  for (const Case& c : cases) EXPECT_EQ(&a.HitClipsFor(c.subCategory, c.id), c.list) << c.id;

  // The table above passes the weapon in directly; from here playHitSound has to find the equipped
  // one through SetupManager.
  engine_->CreateObject("Setup").AddComponent<SetupManager>();
  ASSERT_TRUE(SetupManager::S().data) << SetupManager::S().startupError;
  SetupManager::S().items.at("fist2")->Equip();
  engine_->Step(kFrame);
  Played();
  for (int i = 0; i < 5; ++i) a.playHitSound();
  for (const std::string& name : Played()) EXPECT_EQ(name.rfind("claw", 0), 0u) << name;
}

TEST_F(AudioManagerTest, RandomClipsCoverTheWholeList) {
  AudioManager& a = Build();
  engine_->Step(kFrame);
  Played();
  std::set<std::string> seen;
  // With 80 even draws from four clips, missing one has a chance of less than one in a billion, so
  // a gap in the set points to the range drawn from.
  for (int i = 0; i < 80; ++i) a.PlaySwing();
  for (const std::string& name : Played()) seen.insert(name);
  EXPECT_EQ(seen, (std::set<std::string>{"swing0", "swing1", "swing2", "swing3"}));
}

TEST_F(AudioManagerTest, OneInstanceForTheWholeProcess) {
  engine_->SetScenes({[](engine::Engine& e) { e.CreateObject("Street"); }});
  AudioManager& a = Build();
  engine_->Step(kFrame);
  engine::GameObject& copyObject = engine_->CreateObject("AnotherAudioManager");
  // The reference is taken before the component is added, because the second manager removes its
  // own object; afterwards the reference tests false, while using copyObject would be invalid.
  engine::ObjectRef copy = copyObject.ref();
  copyObject.AddComponent<AudioManager>();
  engine_->Step(kFrame);
  EXPECT_FALSE(copy);
  EXPECT_EQ(AudioManager::instance(), &a);
  // Remembered across the scene change: a piece that is merely playing could be a fresh draw,
  // while the same name shows that the old one carried on.
  const std::string piece = a.soundtrackSource->clip()->Name();
  engine_->LoadScene(0);
  engine_->Step(kFrame);
  EXPECT_EQ(AudioManager::instance(), &a);
  EXPECT_TRUE(a.soundtrackSource->isPlaying()) << "a scene change does not stop the music";
  EXPECT_EQ(a.soundtrackSource->clip()->Name(), piece);
}

}  // namespace
}  // namespace game::testing
