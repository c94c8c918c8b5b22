// Writes an Ogg Vorbis clip of a 440 Hz tone to standard output:
//   nf_ogg_clip_maker <frames> <rate> <channels>
// Linked with the Vorbis encoder, so it stays a program of its own: the
// encoder's symbols clash with the Tremor decoder of the media players.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void writePage(const ogg_page& page) {
  std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), stdout);
  std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <frames> <rate> <channels>\n", argv[0]);
    return 2;
  }
  long frames = std::atol(argv[1]);
  long rate = std::atol(argv[2]);
  int channels = std::atoi(argv[3]);
  if (frames < 0 || rate <= 0 || channels < 1 || channels > 8) return 2;

  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) return 1;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4E46);  // a fixed serial number: the same clip every time

  ogg_packet header, comments, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) writePage(page);

  const long chunk = 1024;
  long done = 0;
  bool eos = false;
  bool ended = false;
  while (!eos) {
    long n = frames - done < chunk ? frames - done : chunk;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i) {
        float v = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(done + i) / static_cast<float>(rate));
        for (int c = 0; c < channels; ++c) buffer[c][i] = v;
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else if (!ended) {
      vorbis_analysis_wrote(&vd, 0);
      ended = true;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          writePage(page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
