#include "game/Cli.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>

#include "ai/Autopilot.h"
#include "controls/ControlBindings.h"
#include "game/CommandValues.h"
#include "garage/CarSelector.h"
#include "looks/ReplayCamera.h"
#include "platform/app/BrowserPage.h"
#include "platform/app/Game.h"
#include "platform/app/InputScript.h"
#include "platform/app/ReplayFile.h"
#include "platform/app/ReplayPlayer.h"
#include "platform/app/ReplayRecorder.h"
#include "platform/app/ReplayViewer.h"
#include "platform/app/Validate.h"
#include "platform/app/WindowRun.h"
#include "platform/audio/SoundDevice.h"
#include "platform/core/ContentDir.h"
#include "platform/core/FilePaths.h"
#include "platform/core/Log.h"
#include "race/GhostCar.h"
#include "records/RaceReplays.h"
#include "records/RaceReport.h"

namespace bw {

namespace {

// An optional tells an option that was not given from one given as 0; for the paths an empty
// string means not given.
struct Options {
  bool headless = false;
  std::optional<std::string> validate;
  bool validateFlag = false;
  std::string scene;
  std::string size = "1280x720";
  bool fullscreen = false;
  std::string quality = "auto";
  std::string save;
  std::optional<int32_t> car;
  std::optional<uint64_t> seed;
  std::string ads = "ok";
  std::string platform;
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::string input;
  bool autopilot = false;
  std::string events;
  std::string audioOut;
  std::string report;
  bool speakers = false;  // playing (not headless): sound to the default output device
  std::string screenshot;
  std::string replay;   // a replay file to play instead of playing
  std::string replays;  // where races are kept as replays
};

// The text repeats by hand the statuses that the kExit constants stand for, so a change to either
// has to be made in both.
constexpr const char* kExitStatusHelp =
    "Exit status:\n"
    "  0  success\n"
    "  1  a scene or template has errors\n"
    "  2  a bad command line or input script, or an output that cannot be made (its folder\n"
    "     missing or read-only)\n"
    "  3  the save file cannot be used: busy (another program holds it), read-only, its folder\n"
    "     read-only or missing, a folder, or not a regular file (the message says which)\n"
    "  4  no window or GL context could be opened\n"
    "  5  the run's last progress could not be saved at its end (the message lists it)\n"
    "  6  an output (--events, --audio-out, --report, --screenshot) failed while being written\n"
    "  7  --replay: the replay no longer plays the same as the race it recorded (an older\n"
    "     build or content); it stops where they part";

// "1280x720" into its two numbers; false for anything else.
bool ParseSize(const std::string& text, DisplayOptions& display) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // Exactly three of the four conversions must succeed: "1280x720" gives 3, "1280x" gives 2, and
  // "1280x720p" reads the p into `extra` and gives 4.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x') return false;
  // Each side may be 16 to 16384. `display` is written only after this test, so a refused size
  // leaves it unchanged.
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
  display.width = w;
  display.height = h;
  return true;
}

int ExitStatusOf(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::Done:
      return kExitOk;
    case RunOutcome::SceneErrors:
      return kExitSceneErrors;
    case RunOutcome::NoDisplay:
      return kExitNoDisplay;
    case RunOutcome::OutputFailed:
      return kExitOutputFailed;
  }
  // A value the switch does not list counts as a failure, so that it cannot pass for success.
  return kExitSceneErrors;
}

// Picks where progress is kept, the first match deciding: the replay's recorded values, memory for
// a test run without --save, or else a file. `status` is changed only when the file is refused;
// the result is then null and the caller returns that status.
std::unique_ptr<ProgressStore> OpenStore(const Options& o, const Replay* replay, int& status) {
  // A replay plays on the save values it recorded and never touches a save file.
  if (replay) return ProgressStore::InMemory(replay->save);
  // Screenshots are test runs too: they never touch the player's progress unless asked to.
  if (o.save.empty() && (o.headless || !o.screenshot.empty())) return ProgressStore::InMemory();
  std::string path = o.save.empty() ? ProgressStore::DefaultPath() : o.save;
  std::string error;
  auto store = ProgressStore::Open(path, error);
  if (!store) {
    Warn(error);
    status = kExitSaveRefused;
  }
  return store;
}

// The run's last values reach the file, or the player hears which did not: a lock held by another
// program is waited out for a few seconds first.
int SaveAtExit(ProgressStore& store, int status) {
  std::string unsaved;
  if (store.SaveBeforeExit(ProgressStore::kExitSaveWaitMs, unsaved)) return status;
  Warn(unsaved);
  // An earlier failure keeps its own status; only a run that was fine until now reports the
  // unsaved progress.
  return status == kExitOk ? kExitProgressNotSaved : status;
}

// Every output's folder is there before the run, so no run's work is lost for want of one, and
// no output writes over the save, the script or another output. A run of known length whose sound
// would outgrow its file is refused before it starts too.
int CheckOutputs(const Options& o, int64_t frames) {
  const std::pair<const char*, const std::string&> files[] = {
      {"--save", o.save},          {"--input", o.input},   {"--events", o.events},
      {"--audio-out", o.audioOut}, {"--report", o.report}, {"--screenshot", o.screenshot},
  };
  constexpr size_t kFirstOutput = 2;
  for (size_t i = kFirstOutput; i < std::size(files); ++i) {
    const auto& [flag, path] = files[i];
    if (path.empty()) continue;
    if (std::string why = WhyNotAnOutputPath(path); !why.empty()) {
      Warn(std::string(flag) + " " + path + ": " + why);
      return kExitBadCommandLine;
    }
    for (size_t k = 0; k < i; ++k)
      if (!files[k].second.empty() && SameFile(path, files[k].second)) {
        Warn(std::string(flag) + " " + path + ": the same file as " + files[k].first +
             ", which the run would write over; name another file");
        return kExitBadCommandLine;
      }
  }
  if (!o.audioOut.empty() && (o.headless || !o.screenshot.empty()) &&
      frames / 60 >= SoundDevice::kMostFileSeconds) {
    Warn("--audio-out " + o.audioOut + ": a WAV file holds at most " +
         std::to_string(SoundDevice::kMostFileSeconds) + " s of the mix; this run is " +
         std::to_string(frames / 60) + " s");
    return kExitBadCommandLine;
  }
  return kExitOk;
}

// What the run reads before the game is made: the build list, the first scene, the input script
// and the replay to play.
int ReadInputs(const Options& o, const std::string& contentDir, SceneList& list, int& first,
               InputScript& script, std::optional<Replay>& replay) {
  std::string error;
  if (!list.Load(contentDir, error)) {
    Warn(error);
    return kExitSceneErrors;
  }
  first = 0;
  if (!o.scene.empty()) {
    first = list.IndexOf(o.scene);
    if (first < 0) {
      Warn("--scene " + o.scene + ": not a scene of the build list");
      return kExitBadCommandLine;
    }
  }
  if (!o.input.empty() && !script.Load(o.input, error)) {
    Warn(error);
    return kExitBadCommandLine;
  }
  if (!o.replay.empty()) {
    replay.emplace();
    if (!LoadReplay(o.replay, *replay, error)) {
      Warn("--replay " + error);
      return kExitBadCommandLine;
    }
  }
  return kExitOk;
}

// The run's sound: rendered into --audio-out, played on the speakers, or silent.
int SetUpSound(const Options& o, const std::string& contentDir, Game& game) {
  if (!o.audioOut.empty()) {
    std::string error;
    auto sound = SoundDevice::OpenLoopback(contentDir, error);
    if (!sound) {
      Warn("--audio-out: " + error);
      return kExitBadCommandLine;
    }
    if (!sound->WriteTo(o.audioOut)) {
      Warn("--audio-out " + o.audioOut + ": cannot be written");
      return kExitBadCommandLine;
    }
    game.SetSound(std::move(sound));
  } else if (o.speakers) {
    game.SetSound(SoundDevice::OpenSpeakers(contentDir));
  }
  return kExitOk;
}

// The game as the command line sets it up: the player's controls, the garage position, the seed,
// the outputs, the platform and ads, and the sound.
int SetUpGame(const Options& o, const std::string& contentDir, InputScript& script, Game& game) {
  game.SetWidgetBindings(PlayerControlBindings());
  // `--car N`: the garage position before the first scene; it writes no key.
  if (o.car) game.SetStartupHook([car = *o.car] { CarSelector::CarSelectorNumber = car; });
  game.random().Seed(o.seed.value_or(1));
  if (!o.events.empty() && !game.events().Open(o.events)) {
    Warn("--events " + o.events + ": cannot be written");
    return kExitBadCommandLine;
  }
  std::string error;
  if (!o.report.empty() &&
      !RaceReport().Write(o.report, error)) {  // fail before the run, not after
    Warn("--report " + error);
    return kExitBadCommandLine;
  }
  game.services().activeObserver = &script;
  // In a browser with no --platform, the device it runs on decides the ad placement.
  if (o.platform == "iphone" || (o.platform.empty() && BrowserOnAppleMobile()))
    game.services().platform = RunningPlatform::IPhone;
  AdMode adMode = AdMode::Ok;
  ParseAdMode(o.ads, adMode);  // the command line has checked the name
  game.ads().SetMode(adMode);
  // Headless runs answer in fixed frames; a window shows the test interstitial to close.
  game.ads().SetPresentation(o.headless || !o.screenshot.empty() ? AdPresentation::Headless
                                                                 : AdPresentation::Overlay);
  game.time().frameDelta = 1.0 / 60.0;
  if (int status = SetUpSound(o, contentDir, game); status != kExitOk) return status;
  game.services().drawn = !o.headless || !o.screenshot.empty();
  return kExitOk;
}

// Starts the replay to play, or the first scene with the race recorder listening.
int StartRun(const Options& o, int first, std::optional<Replay>& replay, ReplayRecorder* recorder,
             RaceReport& report, Game& game, std::unique_ptr<ReplayPlayer>& player) {
  if (replay) {
    player = std::make_unique<ReplayPlayer>(std::move(*replay), RaceReplayHooks());
    std::string error;
    if (!player->Start(game, error)) {
      Warn("--replay " + o.replay + ": " + error);
      return error.find("does not load") != std::string::npos ? kExitSceneErrors
                                                              : kExitBadCommandLine;
    }
    player->SetExtraInput([&report, &o](Game& g) {
      if (!o.report.empty()) report.Observe(g.scene());
    });
    return kExitOk;
  }
  if (recorder) game.SetRecorder(recorder);
  game.time().frame = 0;
  game.events().SetFrame(1, game.time().frameDelta);
  return game.StartScene(first) ? kExitOk : kExitSceneErrors;
}

// The run's frames: a screenshot's, a window's, a replay's or a headless run's.
int PlayRun(const Options& o, const std::string& contentDir, const DisplayOptions& display,
            int64_t frames, const std::function<void(Game&)>& input, ReplayRecorder* recorder,
            std::unique_ptr<ReplayPlayer>& player, Game& game) {
  if (!o.screenshot.empty()) {
    // A screenshot plays its frames as a headless run does: the script and the autopilot drive.
    return ExitStatusOf(
        RunScreenshot(game, contentDir, display, o.frames.value_or(1), o.screenshot, input));
  }
  if (!o.headless) {
    // In a window the script and the autopilot come after the window's own events.
    WindowReplays replays;
    replays.recorder = recorder;
    replays.hooks = RaceReplayHooks();
    replays.dress = DressReplay;
    replays.camera = [] {
      auto camera = std::make_shared<ReplayCamera>();
      return [camera](Scene& scene, double time, Vec3& position, Quat& rotation) {
        return camera->View(scene, time, position, rotation);
      };
    };
    if (player)
      replays.watch = std::make_unique<ReplayViewer>(std::move(player), false, replays.camera());
    return ExitStatusOf(RunWindowed(game, contentDir, display, frames, input, &replays));
  }
  if (player) {
    for (int64_t f = 0; (frames < 0 || f < frames) && game.healthy() && player->Step(game); ++f) {
    }
    int status = game.healthy() ? kExitOk : kExitSceneErrors;
    if (player->diverged()) {
      Warn("--replay " + o.replay + ": " + player->Verdict());
      status = kExitReplayDiverged;
    }
    return status;
  }
  for (int64_t f = 0; f < frames && game.healthy(); ++f) game.RunFrame(input);
  return game.healthy() ? kExitOk : kExitSceneErrors;
}

// After the frames: the recorder keeps the last race, the script's unmet names are said, the
// progress is saved and every output is closed; an output that failed sets the status.
int FinishRun(const Options& o, ReplayRecorder* recorder, const InputScript& script,
              RaceReport& report, Game& game, int status) {
  if (recorder) {
    recorder->Finish(game);
    game.SetRecorder(nullptr);
  }
  // What the run did not reach: a script's names that no scene had.
  if (std::string unused = script.NamesNeverFound(); !unused.empty()) Warn(unused);
  if (std::string missed = script.Missed(); !missed.empty()) Warn(missed);
  status = SaveAtExit(game.store(), status);
  bool written = true;
  std::string why;
  if (!o.events.empty() && !game.events().Close(why)) {
    Warn("--events " + o.events + ": writing failed (" + why + ")");
    written = false;
  }
  if (!o.audioOut.empty() && !game.sound().FinishFile(why)) {
    Warn("--audio-out " + o.audioOut + ": writing failed (" + why + ")");
    written = false;
  }
  std::string error;
  if (!o.report.empty() && !report.Write(o.report, error)) {
    Warn("--report " + error);
    written = false;
  }
  return status == kExitOk && !written ? kExitOutputFailed : status;
}

int RunGame(const Options& o, const char* argv0) {
  DisplayOptions display;
  display.fullscreen = o.fullscreen;
  display.quality = ParseRenderQuality(o.quality);  // "auto": none
  if (!ParseSize(o.size, display)) {
    Warn("--size " + o.size + ": expected WIDTHxHEIGHT, such as 1280x720");
    return kExitBadCommandLine;
  }
  const int64_t frames = o.frames ? *o.frames : o.seconds ? std::llround(*o.seconds * 60.0) : -1;
  if (int status = CheckOutputs(o, frames); status != kExitOk) return status;
  std::string contentDir = FindContentDir(argv0);
  SceneList list;
  int first = 0;
  InputScript script;
  std::optional<Replay> replay;
  if (int status = ReadInputs(o, contentDir, list, first, script, replay); status != kExitOk)
    return status;
  // The script is the player's fingers: on the screen of --size (a headless run's too).
  script.SetFingers(true);
  script.SetScreen(display.width, display.height);
  int openStatus = kExitOk;
  auto store = OpenStore(o, replay ? &*replay : nullptr, openStatus);
  if (!store) return openStatus;
  // Races are kept as replays beside the save file (or in --replays); a run on a store in memory
  // keeps them only to show the last one from the win panel, in a window.
  std::string replayFolder = o.replays;
  if (replayFolder.empty() && !store->path().empty())
    replayFolder = (std::filesystem::path(FolderOf(store->path())) / "replays").string();
  bool windowedPlay = !o.headless && o.screenshot.empty();
  std::unique_ptr<ReplayRecorder> recorder;
  if (!replay && (windowedPlay || !replayFolder.empty()))
    recorder = std::make_unique<ReplayRecorder>(RaceReplayHooks(), replayFolder, contentDir);

  Game game(contentDir, list, std::move(store));
  if (int status = SetUpGame(o, contentDir, script, game); status != kExitOk) return status;
  Autopilot autopilot;
  RaceReport report;
  std::unique_ptr<ReplayPlayer> player;
  if (int status = StartRun(o, first, replay, recorder.get(), report, game, player);
      status != kExitOk)
    return status;
  GhostCar ghost(recorder.get());  // drawn: only in a window
  // Made once, not every frame.
  const std::function<void(Game&)> input = [&script, &autopilot, &report, &o, &ghost,
                                            windowedPlay](Game& g) {
    if (windowedPlay) ghost.Observe(g);
    script.Apply(g);
    if (o.autopilot) autopilot.Apply(g.scene(), g);
    if (!o.report.empty()) report.Observe(g.scene());
  };
  int status = PlayRun(o, contentDir, display, frames, input, recorder.get(), player, game);
  return FinishRun(o, recorder.get(), script, report, game, status);
}

}  // namespace

// Handles what ends without a game, such as help, a bad command line and --validate, and passes
// everything else to RunGame.
int RunBeastway(int argc, char** argv) {
  Options o;
  CLI::App app{"Beastway: a 3D arcade racing game"};
  app.footer(kExitStatusHelp);
  app.add_flag("--headless", o.headless, "no window, no sound device, fixed frame delta of 1/60 s");
  auto* validate = app.add_option("--validate", o.validate, "check every scene and template of DIR")
                       ->expected(0, 1);
  app.add_option("--scene", o.scene, "start in this scene of the build list")->check(NamedValue());
  app.add_option("--size", o.size, "window size, WxH");
  app.add_flag("--fullscreen", o.fullscreen, "full screen window");
  app.add_option("--quality", o.quality,
                 "low, medium or high drawing; auto: as the first seconds' frame time allows")
      ->check(CLI::IsMember({"auto", "low", "medium", "high"}));
  app.add_option("--save", o.save, "the progress database file")->check(NamedValue());
  // The number has no range check: CarSelect leaves the cars as they are when the position lies
  // outside the garage.
  app.add_option("--car", o.car, "set the garage position before the first scene");
  app.add_option("--seed", o.seed,
                 "seed of the game's one random generator (default 1): the engine sounds' "
                 "random start in their clips, and any later random draw")
      ->check(WholeNumber(std::numeric_limits<uint64_t>::max()));
  app.add_option("--ads", o.ads, "how the stand-in ad service answers")
      ->check(CLI::IsMember({"ok", "fail-init", "fail-load", "fail-show"}));
  app.add_option("--platform", o.platform, "which platform the game reports")
      ->check(CLI::IsMember({"other", "iphone"}));
  auto* frames =
      app.add_option("--frames", o.frames, "run this many frames")->check(WholeNumber(kMostFrames));
  auto* seconds =
      app.add_option("--seconds", o.seconds, "run round(S x 60) frames")->check(Seconds());
  // Both set the run's length, so the parser refuses them together and RunGame finds at most one
  // of them.
  frames->excludes(seconds);
  app.add_option("--input", o.input, "scripted input (JSON)")->check(NamedValue());
  app.add_flag("--autopilot", o.autopilot, "the player's car drives itself");
  app.add_option("--events", o.events, "write JSON lines of what happened")->check(NamedValue());
  app.add_option("--audio-out", o.audioOut, "render the game's sound into a WAV file")
      ->check(NamedValue());
  app.add_option("--report", o.report, "write what each car did in each race (JSON) at the end")
      ->check(NamedValue());
  app.add_option("--screenshot", o.screenshot, "render --frames frames and write a PNG")
      ->check(NamedValue());
  app.add_option("--replay", o.replay,
                 "play a replay file again (headless: the same events file as the race it "
                 "recorded; in a window: with replay cameras, space pauses, F doubles the speed)")
      ->check(NamedValue());
  app.add_option("--replays", o.replays,
                 "keep races as replays in this folder (default: replays/ beside the save file; "
                 "a headless run without --save keeps none)")
      ->check(NamedValue());
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help arrives as an exception as well: exit prints its text and returns 0. The library's
    // various codes for real errors are folded into the one status for a bad command line.
    int code = app.exit(e);
    return code == 0 ? kExitOk : kExitBadCommandLine;
  }
  // The count shows that --validate was given even when no directory follows it; the content
  // folder is then found as for a game. This comes before the other modes, so their options have
  // no effect beside it.
  if (validate->count() > 0) {
    std::string dir = o.validate && !o.validate->empty() ? *o.validate : FindContentDir(argv[0]);
    return ValidateContent(dir, std::cout) == 0 ? kExitOk : kExitSceneErrors;
  }
  if (o.headless) {
    // Without a window there is nothing to close, so the run needs a length; a replay ends by
    // itself.
    if (!o.frames && !o.seconds && o.replay.empty()) {
      std::cerr << "--headless needs --frames N or --seconds S\n";
      return kExitBadCommandLine;
    }
    return RunGame(o, argv[0]);
  }
  if (!o.screenshot.empty() && o.seconds) {
    std::cerr << "--screenshot takes --frames N, not --seconds\n";
    return kExitBadCommandLine;
  }
  // Headless runs have returned above and screenshots fail this test, so neither opens an output
  // device.
  if (o.screenshot.empty()) o.speakers = true;  // play in a window is heard
  return RunGame(o, argv[0]);
}

}  // namespace bw
