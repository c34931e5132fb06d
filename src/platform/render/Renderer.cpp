/*
 * Runs a frame as the scene pass, then the widget layout, then the UI pass over it, all into
 * whichever framebuffer is bound. EndFrame closes the frame with a fence that the next call waits
 * on. OffscreenTarget is a separate framebuffer that can be bound in place of the screen, then
 * read back or saved as a PNG.
 */
#include "platform/render/Renderer.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/core/ContentDir.h"
#include "platform/render/DriverAllocations.h"
#include "platform/render/Gl.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Messages.h"

namespace bw {

std::vector<std::string> Renderer::FontFolders(const std::string& contentDir) {
  // A test's content folder may ship no fonts: the shipped content's serve.
  return {contentDir + "/fonts", ShippedContentDir() + "/fonts"};
}

// The first pass that fails leaves its message in `error`, and the half-built renderer is
// destroyed on return, so the GL context must still be current then.
std::unique_ptr<Renderer> Renderer::Create(const std::string& contentDir, bool gles,
                                           std::string& error) {
  DriverAllocations shaderCompiler;
  std::unique_ptr<Renderer> r(new Renderer);
  if (!r->scenePass_.Init(gles, error) ||
      !r->uiPass_.Init(FontFolders(contentDir), CatalogueCharacters(contentDir), gles, error))
    return nullptr;
  return r;
}

void Renderer::Draw(const Scene& scene, int width, int height) {
  DriverAllocations
      shaderVariants;  // software GL compiles them lazily, on the draws that need them
  // Reset here because the passes only add to the counts.
  stats_ = {};
  scenePass_.Draw(scene, width, height, stats_);
  layout_.Build(scene, width, height);
  uiPass_.Draw(layout_, scene.services().focus, scene.services().messages, stats_);
}

Renderer::~Renderer() {
  if (inFlight_) glDeleteSync(static_cast<GLsync>(inFlight_));
}

void Renderer::EndFrame() {
#ifndef __EMSCRIPTEN__  // a browser paces its own frames and may not be waited on
  // Null on the first frame, when there is nothing to wait for. Waiting for the previous frame
  // before fencing this one is what bounds the queue; the largest timeout makes the wait last
  // until the GPU is done.
  if (inFlight_) {
    glClientWaitSync(static_cast<GLsync>(inFlight_), GL_SYNC_FLUSH_COMMANDS_BIT, ~GLuint64{0});
    glDeleteSync(static_cast<GLsync>(inFlight_));
  }
  inFlight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
  glFlush();
}

// Call after Draw: the lines reuse the view-projection matrix that the scene pass stored there.
void Renderer::DrawOverlay(const DebugDraw& lines, std::string_view readout, int width,
                           int height) {
  DriverAllocations shaderVariants;
  scenePass_.DrawLines(lines);
  uiPass_.DrawReadout(readout, width, height);
}

// On success the new framebuffer stays bound, so drawing goes to it until BindScreen or another
// bind.
std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height,
                                                         std::string& error) {
  std::unique_ptr<OffscreenTarget> t(new OffscreenTarget);
  t->width_ = width;
  t->height_ = height;
  glGenFramebuffers(1, &t->fbo_);
  glGenRenderbuffers(1, &t->color_);
  glGenRenderbuffers(1, &t->depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, t->color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth_);
  // The early return destroys `t`, which frees the three GL objects and binds the screen again.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "cannot make an offscreen framebuffer of " + std::to_string(width) + "x" +
            std::to_string(height);
    return nullptr;
  }
  return t;
}

OffscreenTarget::~OffscreenTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo_);
  glDeleteRenderbuffers(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

void OffscreenTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void OffscreenTarget::BindScreen() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads four bytes a pixel, a format GL ES accepts for this RGBA8 buffer, then drops alpha and
// flips the rows: at height 3, output row 0 comes from GL row 2. The target stays bound for
// reading afterwards.
void OffscreenTarget::ReadRgb(std::vector<uint8_t>& out) const {
  std::vector<uint8_t> rgba(size_t(width_) * height_ * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  out.resize(size_t(width_) * height_ * 3);
  for (int y = 0; y < height_; ++y) {
    const uint8_t* src =
        &rgba[size_t(height_ - 1 - y) * width_ * 4];  // GL rows start at the bottom
    uint8_t* dst = &out[size_t(y) * width_ * 3];
    for (int x = 0; x < width_; ++x) {
      dst[x * 3] = src[x * 4];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
}

bool OffscreenTarget::WritePng(const std::string& path, std::string& error) const {
  std::vector<uint8_t> rgb;
  ReadRgb(rgb);
  // Encoded in memory, then written with every write checked: a full disk is a failure, not an
  // empty picture.
  std::string png;
  // The encoder may hand over its output in several chunks, so each is appended to the string.
  auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), size);
  };
  if (!stbi_write_png_to_func(append, &png, width_, height_, 3, rgb.data(), width_ * 3)) {
    error = "the picture could not be encoded";
    return false;
  }
  // Opened only once encoding has succeeded, so a failed encoding leaves an existing file
  // untouched.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(png.data(), static_cast<std::streamsize>(png.size()));
  // Closing flushes the stream's buffer, so a write that fails only at that point still sets the
  // fail state tested next.
  if (out) out.close();
  if (!out) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace bw
