// Streaming WAV writer: RIFF header with a PCM "fmt " chunk and one "data" chunk, little endian.
#include "wav_writer.h"

namespace {

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Fills the 44-byte header, with tags at offsets 0, 8, 12 and 36. Each frame is 4 bytes: two
// 16-bit channels.
void Header(uint8_t* h, int rate, uint64_t frames) {
  uint64_t bytes = frames * 4;
  // Caps the data size so the RIFF size of 36 + data still fits in 32 bits; longer files get the
  // largest sizes the header can hold.
  uint32_t data = bytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(bytes);
  const char* tags[4] = {"RIFF", "WAVE", "fmt ", "data"};
  const int at[4] = {0, 8, 12, 36};
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 4; ++i) h[at[t] + i] = static_cast<uint8_t>(tags[t][i]);
  // The RIFF size counts everything after its own first 8 bytes: the 36 header bytes that follow
  // plus the data.
  Put32(h + 4, 36 + data);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, 2);  // stereo
  Put32(h + 24, static_cast<uint32_t>(rate));
  // The byte rate is the rate times 4 bytes per frame; 44100 gives 176400. Block align 4 and 16
  // bits per sample follow.
  Put32(h + 28, static_cast<uint32_t>(rate) * 4);
  Put16(h + 32, 4);
  Put16(h + 34, 16);
  Put32(h + 40, data);
}

}  // namespace

bool WavOpen(WavWriter* wav, const std::string& path, int rate) {
  *wav = WavWriter{};
  wav->rate = rate;
  wav->file = std::fopen(path.c_str(), "wb");
  if (!wav->file) return false;
  uint8_t h[44];
  // Zero sizes hold the place until WavClose rewrites the header. A short header write still
  // returns true but sets `failed`, which WavClose reports.
  Header(h, rate, 0);
  wav->failed = std::fwrite(h, 1, sizeof h, wav->file) != sizeof h;
  return true;
}

void WavWrite(WavWriter* wav, const int16_t* stereo, int frames) {
  if (!wav->file || frames <= 0) return;
  // Samples are stored little endian, which this machine's int16_t already is.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian host expected");
  size_t n = static_cast<size_t>(frames) * 2;
  if (std::fwrite(stereo, sizeof(int16_t), n, wav->file) != n) wav->failed = true;
  // Frames are counted even when the write fails, since `failed` already makes WavClose return
  // false.
  wav->frames += static_cast<uint64_t>(frames);
}

bool WavClose(WavWriter* wav) {
  if (!wav->file) return false;
  uint8_t h[44];
  Header(h, wav->rate, wav->frames);
  // Seeks back to the start and overwrites the header with the final frame count.
  if (std::fseek(wav->file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, wav->file) != sizeof h)
    wav->failed = true;
  if (std::fclose(wav->file) != 0) wav->failed = true;
  wav->file = nullptr;
  // False when the header, any sample write, the seek or the close failed.
  return !wav->failed;
}
