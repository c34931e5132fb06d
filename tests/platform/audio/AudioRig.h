// A scene with a loopback sound device, stepped frame by frame as the app does, so tests can hear
// what the sources play.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundDevice.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace bw::test {

struct AudioRig {
  Time time;
  Random random{1};
  std::unique_ptr<SoundDevice> device;
  std::unique_ptr<Scene> scene;

  explicit AudioRig(const std::string& contentDir, bool sounding = true) {
    std::string error;
    device =
        sounding ? SoundDevice::OpenLoopback(contentDir, error) : SoundDevice::Silent(contentDir);
    EXPECT_TRUE(device) << error;
    Services services;
    services.time = &time;
    services.random = &random;
    services.sound = device.get();
    services.mainView = &Camera::MainObject;
    scene = std::make_unique<Scene>("AudioTest", 0, services);
  }
  ~AudioRig() { scene.reset(); }

  // One frame: scene starts, frame hooks (and the audio update after them), the frame's sound.
  void Frame() {
    ++time.frame;
    scene->StartPending();
    scene->FrameHooks();
    scene->RunSequences();
    scene->RunDelayedDestruction();
    device->EndFrame(time.frameDelta);
  }
  // Runs `frames` frames and returns everything they rendered (interleaved stereo).
  std::vector<int16_t> Run(int frames) {
    std::vector<int16_t> all;
    for (int i = 0; i < frames; ++i) {
      Frame();
      all.insert(all.end(), device->lastFrame().begin(), device->lastFrame().end());
    }
    return all;
  }
};

}  // namespace bw::test
