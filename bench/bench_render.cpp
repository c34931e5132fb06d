// Drawing speed under the machine's GL (software GL on servers: run with LP_NUM_THREADS=2 to see a
// two-core phone's budget): frames a second at 1280x720 for a scene of about 10,000 triangles with
// shadows, trails and a HUD, and for the shipped menu and busiest level, drawn offscreen; and the
// CPU time of a frame without drawing.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "ThreadTimes.h"
#include "platform/app/Game.h"
#include "platform/app/SceneList.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshView.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRibbon.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace bw {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A field of cars (body, four wheels, a shadow, a trail) on a ground plane, seen from above and
// behind, with a HUD of a few labels and buttons.
void BuildScene(Scene& scene, int cars) {
  SceneObject& cam = scene.CreateObject("Camera");
  cam.Add<Camera>();
  cam.transform().SetPosition({0, 12, -30});
  cam.transform().SetRotation(Quat::FromEuler({20, 0, 0}));
  scene.CreateObject("Sun").Add<DirectionalLight>();
  scene.CreateObject("Sun").transform().SetRotation(Quat::FromEuler({50, 30, 0}));
  MeshView& ground = scene.CreateObject("Ground").Add<MeshView>();
  ground.shape = MeshPrimitive::Plane;
  ground.size = {400, 1, 400};
  for (int i = 0; i < cars; ++i) {
    SceneObject& car = scene.CreateObject("Car");
    car.transform().SetPosition({(i % 6 - 2.5f) * 6, 0.6f, (i / 6) * 9.0f});
    MeshView& body = scene.CreateObject("Body", &car.transform()).Add<MeshView>();
    body.size = {1.8f, 0.7f, 4};
    body.color = {0.8f, 0.2f, 0.1f};
    for (int w = 0; w < 4; ++w) {
      SceneObject& wheel = scene.CreateObject("Wheel", &car.transform());
      wheel.transform().SetLocalPosition({w % 2 ? 0.95f : -0.95f, -0.25f, w < 2 ? 1.3f : -1.3f});
      MeshView& m = wheel.Add<MeshView>();
      m.shape = MeshPrimitive::Wheel;
      m.size = {0.3f, 0.7f, 0.7f};
      m.segments = 16;
    }
    scene.CreateObject("Shadow", &car.transform()).Add<BlobShadow>();
    TrailRibbon& trail = scene.CreateObject("Trail").Add<TrailRibbon>();
    for (int p = 0; p < 40; ++p)
      trail.AddPoint(car.transform().position() +
                     Vec3{std::sin(p * 0.2f), -0.58f, -3.0f - p * 0.3f});
  }
  const char* texts[] = {" 123", "Lap 1/3", "01:23.4", "Checkpoint 2"};
  for (int i = 0; i < 4; ++i) {
    SceneObject& o = scene.CreateObject("Text");
    Widget& w = o.Add<Widget>();
    w.anchorX = i % 2;
    w.anchorY = 1;
    w.y = -40.0f - 60 * (i / 2);
    o.Add<Label>().SetText(texts[i]);
    SceneObject& b = scene.CreateObject("Pedal");
    Widget& bw = b.Add<Widget>();
    bw.anchorX = i / 3.0f;
    bw.anchorY = 0;
    b.Add<Image>();
    b.Add<Button>();
  }
}

struct Gl {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<OffscreenTarget> target;
  bool ok(benchmark::State& state) {
    if (!target) state.SkipWithError("no GL context");
    return target != nullptr;
  }
};

Gl& SharedGl() {
  static Gl gl = [] {
    Gl g;
    ChooseVideoDriver();
    std::string error;
    WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    g.window = Window::Open(o, error);
    if (g.window)
      g.renderer = Renderer::Create(BEASTWAY_SOURCE_CONTENT_DIR, g.window->gles(), error);
    if (g.renderer) g.target = OffscreenTarget::Create(kWidth, kHeight, error);
    return g;
  }();
  return gl;
}

// A shipped scene (a build index, -1 for the last) started at a quality, with the renderer set
// to it and the offscreen target bound; false, the benchmark skipped, when it does not start.
struct ShippedScene {
  SceneList list;
  std::unique_ptr<Game> game;
  bool Start(benchmark::State& state, Gl& gl, int64_t index, RenderQuality quality) {
    std::string content = BEASTWAY_SOURCE_CONTENT_DIR, error;
    if (!list.Load(content, error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    game = std::make_unique<Game>(content, list, ProgressStore::InMemory());
    int at = index < 0 ? list.count() - 1 : static_cast<int>(index);
    game->store().SetInt("SettingQuality", static_cast<int32_t>(quality));
    if (!game->StartScene(at)) {
      state.SkipWithError("the scene does not start");
      return false;
    }
    state.SetLabel(list.NameAt(at) + " " + RenderQualityName(quality));
    gl.renderer->SetQuality(quality);
    gl.target->Bind();
    return true;
  }
};

// The menu at medium and the busiest level at each quality, in frames' milliseconds of wall time,
// with the CPU time of every thread beside them.
void ShippedCases(benchmark::internal::Benchmark* b) {
  b->Args({0, 1})->Args({-1, 0})->Args({-1, 1})->Args({-1, 2});
  b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

void BM_DrawFrame(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.ok(state)) return;
  Time time;
  Scene scene("Bench", 0, Services{&time});
  BuildScene(scene, static_cast<int>(state.range(0)));
  gl.target->Bind();
  for (auto _ : state) {
    gl.renderer->Draw(scene, kWidth, kHeight);
    glFinish();  // count the GPU's work too, as a swap would
  }
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["triangles"] = double(gl.renderer->stats().triangles);
  state.counters["drawCalls"] = gl.renderer->stats().drawCalls;
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(36)->Arg(72)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shipped scenes as they stand: the menu (build index 0) and the busiest level (the last),
// after a second of play so their start-up has settled, at a quality (0 low, 1 medium, 2 high:
// the renderer's, and the view distance of the player's setting). CPU is that of every thread
// (software GL's rasterizers too): about twice the frame time a two-core machine with nothing
// else to do would take.
void BM_DrawShippedScene(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.ok(state)) return;
  ShippedScene shipped;
  if (!shipped.Start(state, gl, state.range(0), static_cast<RenderQuality>(state.range(1)))) return;
  Game& game = *shipped.game;
  for (int f = 0; f < 60; ++f) game.RunFrame();
  for (auto _ : state) {
    gl.renderer->Draw(*game.scene(), kWidth, kHeight);
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["triangles"] = double(gl.renderer->stats().triangles);
  state.counters["drawCalls"] = gl.renderer->stats().drawCalls;
  gl.renderer->SetQuality(RenderQuality::Medium);
}
BENCHMARK(BM_DrawShippedScene)->Apply(ShippedCases);

// The shipped scenes played as the window plays them: each frame runs the game and draws, and
// the renderer keeps one frame in flight, so the game's work overlaps software GL's rasterizing
// of the frame before. Beside the frames a second: the CPU time a frame of the game's thread and
// of the busiest rasterizer thread, and the frames a second that the busier of the two allows
// (what a machine with a core for each would show, whatever else this one runs).
void BM_PlayShippedScene(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.ok(state)) return;
  ShippedScene shipped;
  if (!shipped.Start(state, gl, state.range(0), static_cast<RenderQuality>(state.range(1)))) return;
  Game& game = *shipped.game;
  auto frame = [&] {
    game.RunFrame();
    gl.renderer->Draw(*game.scene(), kWidth, kHeight);
    gl.renderer->EndFrame();
  };
  for (int f = 0; f < 60; ++f) frame();
  auto before = bench::ThreadRunTimes();
  for (auto _ : state) frame();
  glFinish();
  bench::ThreadShares shares = bench::SharesBetween(before, bench::ThreadRunTimes());
  double frames = double(state.iterations());
  double gameMs = shares.callerNs / frames / 1e6, rasterMs = shares.busiestOtherNs / frames / 1e6;
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["gameMs"] = gameMs;
  state.counters["rasterMs"] = rasterMs;
  state.counters["fpsBound"] = 1000 / std::max(gameMs, rasterMs);
  gl.renderer->SetQuality(RenderQuality::Medium);
}
BENCHMARK(BM_PlayShippedScene)->Apply(ShippedCases);

// The busiest level drawn a fixed number of frames (the second argument) at a quality, in one
// iteration, for counting instructions under valgrind, which the machine's load does not change
// (tools/count-drawing.sh takes the difference of two counts, so the loading drops out).
void BM_DrawFramesToCount(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.ok(state)) return;
  ShippedScene shipped;
  if (!shipped.Start(state, gl, -1, static_cast<RenderQuality>(state.range(0)))) return;
  Game& game = *shipped.game;
  for (int f = 0; f < 60; ++f) game.RunFrame();
  for (auto _ : state)
    for (int64_t i = 0; i < state.range(1); ++i) {
      gl.renderer->Draw(*game.scene(), kWidth, kHeight);
      glFinish();
    }
  gl.renderer->SetQuality(RenderQuality::Medium);
}
BENCHMARK(BM_DrawFramesToCount)
    ->ArgsProduct({{0, 1, 2}, {4, 12}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Loading a level up to its first frame: the scene file, its templates, the track with its
// terrain and scenery, the cars' bodies.
void BM_LoadLevel(benchmark::State& state) {
  std::string content = BEASTWAY_SOURCE_CONTENT_DIR, error;
  SceneList list;
  if (!list.Load(content, error)) return state.SkipWithError(error.c_str());
  int index = static_cast<int>(state.range(0));
  state.SetLabel(list.NameAt(index));
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<Game>(content, list, ProgressStore::InMemory());
    state.ResumeTiming();
    if (!game->StartScene(index)) return state.SkipWithError("the scene does not start");
    game->RunFrame();
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLevel)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// The frame loop's own work, drawing left out: the synthetic scene above (Arg 0) and the shipped
// busiest level (Arg 1), whose cars and opponents drive.
void BM_FrameWithoutDrawing(benchmark::State& state) {
  std::string content = BEASTWAY_SOURCE_CONTENT_DIR, error;
  SceneList list;
  if (!list.Load(content, error)) return state.SkipWithError(error.c_str());
  Game game(content, list, ProgressStore::InMemory());
  int index = state.range(0) == 0 ? 0 : list.count() - 1;
  game.store().SetInt("SettingQuality", static_cast<int32_t>(state.range(1)));
  if (!game.StartScene(index)) return state.SkipWithError("the scene does not start");
  if (state.range(0) == 0) BuildScene(*game.scene(), 36);
  state.SetLabel(state.range(0) == 0 ? "36 cars, no physics" : list.NameAt(index));
  for (auto _ : state) game.RunFrame();
}
BENCHMARK(BM_FrameWithoutDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bw

BENCHMARK_MAIN();
