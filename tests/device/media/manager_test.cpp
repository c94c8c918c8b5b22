// The manager: which player a stream and a content type give.
#include "device/media/DirectShowPlayer.h"
#include "device/media/SilentPlayer.h"
#include "device/media/SoundPlayerOGG.h"
#include "device/media/SoundPlayerWAVE.h"
#include "tests/device/media/media_test_support.h"

namespace {

// Kinds of player a created object can be; Null covers both no object and an object of any other
// class.
enum class Kind { Wave, Ogg, DirectShow, Silent, Null };

// Ogg is checked before Wave, so an Ogg player is reported as Ogg even if it is also a
// SoundPlayerWAVE. An object of an unlisted class reads as Null and fails the comparison against
// the expected kind.
Kind kindOf(Object* obj) {
  if (!obj) return Kind::Null;
  if (dynamic_cast<SoundPlayerOGG*>(obj)) return Kind::Ogg;
  if (dynamic_cast<SoundPlayerWAVE*>(obj)) return Kind::Wave;
  if (dynamic_cast<DirectShowPlayer*>(obj)) return Kind::DirectShow;
  if (dynamic_cast<SilentPlayer*>(obj)) return Kind::Silent;
  return Kind::Null;
}

class ManagerTest : public MediaTest {};

// Each case pairs data and an optional content type with the player expected. A given type is
// matched ignoring case ("AUDIO/X-WAV" gives Wave) but as a whole ("audio/x-wav-and-more" gives
// Silent). An empty type gives Silent. An unknown type ("audio/amr") gives DirectShow, which keeps
// that type. With no type the first bytes decide: RIFF gives Wave, OggS gives Ogg, MIDI gives
// DirectShow as "audio/midi", and anything else gives Silent.
TEST_F(ManagerTest, TypeOrFirstBytesChooseThePlayer) {
  testdata::Bytes wave = monoClip(16);
  // Only the "OggS" capture pattern matters here: choosing the player does not decode, so the
  // bytes need not be a real stream.
  testdata::Bytes ogg = {'O', 'g', 'g', 'S', 0, 2, 0, 0};
  testdata::Bytes midi = testdata::midiFile({{0, 96, 60}});
  testdata::Bytes other = {'A', 'B', 'C', 'D', 'E'};
  struct Case {
    const testdata::Bytes* bytes;
    const char* type;
    Kind kind;
    const char* directShowType;
  } cases[] = {
      {&wave, "audio/x-wav", Kind::Wave, nullptr},
      {&wave, "AUDIO/X-WAV", Kind::Wave, nullptr},
      {&wave, nullptr, Kind::Wave, nullptr},
      {&wave, "audio/mpeg", Kind::Silent, nullptr},  // a type given is trusted: no sniffing
      {&wave, "", Kind::Silent, nullptr},
      {&ogg, "audio/ogg", Kind::Ogg, nullptr},
      {&ogg, nullptr, Kind::Ogg, nullptr},
      {&midi, nullptr, Kind::DirectShow, "audio/midi"},
      {&midi, "Audio/MIDI", Kind::DirectShow, "Audio/MIDI"},
      {&other, "audio/amr", Kind::DirectShow, "audio/amr"},
      {&other, nullptr, Kind::Silent, nullptr},
      {&wave, "audio/x-wav-and-more", Kind::Silent, nullptr},
  };
  for (const Case& c : cases) {
    // The label shows the first four bytes, and every case's data has at least four (the shortest,
    // other, has five).
    SCOPED_TRACE(std::string(c.type ? c.type : "<no type>") + " over " + std::string(c.bytes->begin(), c.bytes->begin() + 4));
    Object* obj = create(*c.bytes, c.type);
    ASSERT_EQ(kindOf(obj), c.kind);
    // The silent player carries the plain Object class id, and every real player carries the
    // Player class id.
    EXPECT_EQ(obj->classId, c.kind == Kind::Silent ? cid::Object : cid::javax_microedition_media_Player);
    if (c.directShowType) {
      // The DirectShow player reports the given type with its case kept ("Audio/MIDI"), or
      // "audio/midi" when the type was sniffed.
      EXPECT_EQ(narrowOf(player(obj)->getContentType()), c.directShowType);
    }
    player(obj)->close();
  }
}

// Three bytes are too few to sniff and give Silent. Empty data gives Silent even with a supported
// type, because available() reads 0. A null stream gives no object at all.
TEST_F(ManagerTest, ShortDataIsSilentAndNullStreamGivesNull) {
  EXPECT_EQ(kindOf(create({'R', 'I', 'F'}, nullptr)), Kind::Silent);
  EXPECT_EQ(kindOf(create({}, "audio/x-wav")), Kind::Silent);  // available() 0
  EXPECT_EQ(javax_microedition_media_Manager::createPlayer(nullptr, newStringFromCString("audio/x-wav")), nullptr);
}

// A stream that reports a negative count.
class NegativeStream : public java_io_InputStream {
 public:
  int32_t available() override { return -7; }
};

// A negative count is handled like empty data: the silent player is returned despite a supported
// type.
TEST_F(ManagerTest, NegativeAvailableGivesTheSilentPlayer) {
  auto* stream = newInstance<NegativeStream>();
  Object* obj = javax_microedition_media_Manager::createPlayer(stream, newStringFromCString("audio/x-wav"));
  EXPECT_EQ(kindOf(obj), Kind::Silent);
}

TEST_F(ManagerTest, TheStreamIsReadOnceAndLeftOpen) {
  testdata::Bytes wave = monoClip(8);
  // This extra byte lies past the clip's RIFF data, so a length that includes it shows the stream
  // was read to its end, not to the size in the header.
  wave.push_back(0x55);  // one byte more than the clip
  ByteArray* array = newByteArray(static_cast<int32_t>(wave.size()));
  std::memcpy(array->elements(), wave.data(), wave.size());
  auto* stream = newInstance<java_io_ByteArrayInputStream>(array);
  Object* obj = javax_microedition_media_Manager::createPlayer(stream, nullptr);
  ASSERT_EQ(kindOf(obj), Kind::Wave);
  // Nothing is left to read after creation.
  EXPECT_EQ(stream->available(), 0);
  EXPECT_EQ(static_cast<SoundPlayerWAVE*>(obj)->m_soundFileLength, static_cast<int32_t>(wave.size()));
}

// The manager lists three content types in this order and a single protocol, "file". A player from
// a locator is null even for a file locator.
TEST_F(ManagerTest, SupportedTypesProtocolsAndLocators) {
  ObjectArray* types = javax_microedition_media_Manager::getSupportedContentTypes();
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->length, 3);
  EXPECT_EQ(narrowOf(static_cast<String*>(types->elements()[0])), "audio/x-wav");
  EXPECT_EQ(narrowOf(static_cast<String*>(types->elements()[1])), "audio/ogg");
  EXPECT_EQ(narrowOf(static_cast<String*>(types->elements()[2])), "audio/midi");
  ObjectArray* protocols = javax_microedition_media_Manager::getSupportedProtocols();
  ASSERT_EQ(protocols->length, 1);
  EXPECT_EQ(narrowOf(static_cast<String*>(protocols->elements()[0])), "file");
  EXPECT_EQ(javax_microedition_media_Manager::createPlayerFromLocator(newStringFromCString("file://a.wav")), nullptr);
}

}  // namespace
