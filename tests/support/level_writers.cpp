/*
 * Produces the loading steps' files as big-endian bytes: fixed-point trig tables, level data
 * assembled section by section with the actor writers, and indexed sets that pack entries into
 * numbered data files under an index from pack_writers.
 */
#include "tests/support/level_writers.h"

#include <cmath>
#include <map>

#include "tests/support/pack_writers.h"

namespace testdata {

namespace {
void putI16(Bytes& out, int16_t v) { putU16(out, static_cast<uint16_t>(v)); }
void putByte(Bytes& out, int v) { out.push_back(static_cast<uint8_t>(v)); }
}  // namespace

Bytes trigTables() {
  Bytes out;
  const double rad = std::acos(-1.0) / 180.0;
  // Sine covers 0 to 90 degrees inclusive but tangent only 0 to 89; sin 30 gives 2048 and tan 45
  // gives 4096.
  for (int i = 0; i <= 90; ++i) putI32(out, static_cast<int32_t>(std::lround(4096.0 * std::sin(i * rad))));
  for (int i = 0; i < 90; ++i) putI32(out, static_cast<int32_t>(std::lround(4096.0 * std::tan(i * rad))));
  return out;
}

Bytes levelData(const LevelData& l) {
  Bytes out;
  putI32(out, l.headerA);
  for (int16_t v : l.headerShorts) putI16(out, v);
  putActorBlock(out, l.actors);
  // Counts are single bytes, so more than 255 paths, nodes, tracks or keys wrap.
  putByte(out, static_cast<int>(l.paths.size()));
  for (size_t i = 0; i < l.paths.size(); ++i) {
    const auto& path = l.paths[i];
    putByte(out, static_cast<int>(path.size()));
    for (const auto& node : path) out.insert(out.end(), node.begin(), node.end());
    // pathEndBytes overrides endByte only for the paths it covers; later paths fall back to
    // endByte.
    putByte(out, i < l.pathEndBytes.size() ? l.pathEndBytes[i] : l.endByte);
  }
  putByte(out, static_cast<int>(l.cinematics.size()));
  for (const CinematicData& c : l.cinematics) {
    putI16(out, c.id);
    putByte(out, static_cast<int>(c.tracks.size()));
    for (const CinematicTrackData& t : c.tracks) {
      putI16(out, t.value);
      putByte(out, static_cast<int>(t.keys.size()));
      for (const auto& key : t.keys) out.insert(out.end(), key.begin(), key.end());
    }
  }
  if (l.cutAt && *l.cutAt < out.size()) out.resize(*l.cutAt);
  return out;
}

IndexedSet indexedSet(const std::vector<Bytes>& entries, const std::vector<uint8_t>& fileNumbers) {
  IndexedSet set;
  std::vector<int32_t> ends;
  std::map<int32_t, Bytes> files;
  int32_t end = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Ends run across all entries, not per file: sizes 3 and 5 give ends 3 and 8. Each entry's
    // bytes go to the file at the same position in fileNumbers.
    end += static_cast<int32_t>(entries[i].size());
    ends.push_back(end);
    Bytes& file = files[fileNumbers[i]];
    file.insert(file.end(), entries[i].begin(), entries[i].end());
  }
  set.index = indexedDataFile(ends, fileNumbers);
  for (auto& [number, bytes] : files) set.files.emplace_back(number, std::move(bytes));
  return set;
}

}  // namespace testdata
