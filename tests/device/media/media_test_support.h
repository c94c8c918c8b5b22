#pragma once
// The media tests' fixture: a runtime with the string constants the media
// classes use, the headless audio backend (one device with volume control,
// captures cleared), a fake media graph factory, and device folders of the
// test's own (so the temporary sound files of parallel tests never meet).

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/media/javax_microedition_media_Manager.h"
#include "device/media/media_interfaces.h"
#include "platform/audio_headless.h"
#include "platform/backend.h"
#include "platform/media_graph_fake.h"
#include "tests/support/audio_writers.h"
#include "tests/support/constant_pool_fixture.h"
#include "tests/support/data_writers.h"
#include "tests/support/log_capture.h"

using Player = javax_microedition_media_Player;

class MediaTest : public ConstantPoolTest {
 protected:
  void SetUp() override {
    platform::setAudioBackend(platform::Backend::Headless);
    platform::headless_audio::setDeviceCount(1);
    platform::headless_audio::setVolumeSupported(true);
    platform::headless_audio::clearCaptures();
    platform::setMediaGraphFactory(&graphs);
    ConstantPoolTest::SetUp();
    putConstant(4, "audio/midi");
    putConstant(232, "bad type ");
    putConstant(233, "bad loop ");
    putConstant(234, "bad volume ");
  }
  void TearDown() override {
    currentThreadState()->pendingException = nullptr;
    ConstantPoolTest::TearDown();  // every player is finalized (closed) here
    platform::setMediaGraphFactory(nullptr);
    platform::clearBackendOverrides();
  }

  // A player from the manager over a ByteArrayInputStream of the bytes.
  Object* create(const testdata::Bytes& bytes, const char* type) {
    ByteArray* array = newByteArray(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(array->elements(), bytes.data(), bytes.size());
    auto* stream = newInstance<java_io_ByteArrayInputStream>(array);
    return javax_microedition_media_Manager::createPlayer(stream, type ? newStringFromCString(type) : nullptr);
  }
  static Player* player(Object* obj) { return playerOf(obj); }

  // The pending exception's class id (0 when none), cleared.
  static int32_t takePending() {
    ThreadState* state = currentThreadState();
    Object* e = state->pendingException;
    state->pendingException = nullptr;
    return e ? e->classId : 0;
  }

  static std::string narrowOf(String* s) { return s ? narrow(s) : std::string("<null>"); }

  // Files left in the logical temp folder.
  std::vector<std::string> tempFiles() const {
    std::vector<std::string> names;
    std::filesystem::path temp = folders.tmpdir() / ("nightfold-" + std::to_string(getuid()));
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(temp, ec)) names.push_back(e.path().filename().string());
    return names;
  }

  // Waits (at most 10 s) until pred holds; whether it does.
  template <class Pred>
  static bool eventually(Pred pred) {
    for (int i = 0; i < 10000; ++i) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }

  testdata::ScopedDeviceFolders folders;
  platform::FakeMediaGraphFactory graphs;
};

// The standard-output text printed while body runs.
template <class Body>
std::string printedBy(Body&& body) {
  testing::internal::CaptureStdout();
  body();
  return testing::internal::GetCapturedStdout();
}

// A 16-bit mono 8 kHz clip of frames frames.
inline testdata::Bytes monoClip(uint32_t frames, testdata::WaveSpec spec = {}) {
  return testdata::waveClip(spec, testdata::rampPcm(spec, frames));
}
