/*
 * Composes a PCX file in memory and writes it out in one go. pcx_write_picture points g_out at its
 * own buffer, and header, rows, marker and palette are appended through put in file order. The
 * pointer is null outside that call, which leaves the row writers without effect and lets a nested
 * call be refused.
 */
#include "core/pcx.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/clib.h"
#include "core/console.h"
#include "core/durable.h"
#include "core/files.h"
#include "core/video.h"
#include "format/bytes.h"

namespace {

// The picture being written: composed in memory and written to disk whole,
// so a failure never leaves a cut-off file that the next name choice would skip.
std::vector<uint8_t>* g_out = nullptr;

bool put(const uint8_t* data, size_t n) {
  if (!g_out) return false;
  g_out->insert(g_out->end(), data, data + n);
  return true;
}

}  // namespace

void pcx_header_init(PcxHeader* header) {
  std::memset(header->bytes, 0, sizeof header->bytes);
  header->bytes[0] = 10;
}

void pcx_header_fill(PcxHeader* header, int width, int height) {
  pcx_header_init(header);
  uint8_t* h = header->bytes;
  h[1] = 5;
  h[2] = 1;
  h[3] = 8;
  // The window limits are inclusive, so a width of 640 is stored as 639.
  bytes::put_u16le(h + 8, static_cast<uint16_t>(width - 1));
  bytes::put_u16le(h + 10, static_cast<uint16_t>(height - 1));
  h[65] = 1;
  bytes::put_u16le(h + 66, static_cast<uint16_t>(width));
  bytes::put_u16le(h + 68, 1);
}

// PCX reads a byte with both top bits set as a run count, so such a value needs the pair even when
// it stands alone. count must not exceed 63: 0xC0 + 63 is 0xFF, and 64 would wrap to 0. Returns
// the bytes written.
int pcx_write_run(uint8_t value, int count) {
  if (count <= 0) return 0;
  if (count == 1 && value < 0x40) return put(&value, 1) ? 1 : 0;
  uint8_t pair[2] = {static_cast<uint8_t>(0xC0 + count), value};
  return put(pair, 2) ? 2 : 0;
}

// Returns the size of the last run written, not the row's total, and 0 on failure. A row of 130
// equal pixels gives runs of 63, 63 and 4.
int pcx_rle_encode_row(const uint8_t* row, int length) {
  if (!row || length <= 0) return 0;
  uint8_t value = row[0];
  int count = 1;
  int last = 0;
  for (int i = 1; i < length; ++i) {
    if (row[i] != value) {
      if (count) {
        last = pcx_write_run(value, count);
        if (!last) return 0;
      }
      value = row[i];
      count = 1;
    } else if (++count == 63) {
      last = pcx_write_run(value, 63);
      if (!last) return 0;
      // Zero means nothing is pending, so a colour change right after a full run writes no empty
      // run.
      count = 0;
    }
  }
  if (count) last = pcx_write_run(value, count);
  return last;
}

int pcx_write_row(const uint8_t* row, int length) {
  pcx_rle_encode_row(row, length);
  return 0;
}

void pcx_palette_entry(uint8_t out[3], int index) {
  uint8_t c[3] = {0, 0, 0};
  vid_get_color(c, index);
  // Repeating the top two bits at the bottom spreads 0 to 63 over 0 to 255: 63 gives 255 and 32
  // gives 130.
  for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>((c[k] << 2) | (c[k] >> 4));
}

void pcx_choose_name(char out[13]) {
  std::memcpy(out, "HS-PIC00.PCX", 13);
  // Each pass tests the name in out before moving on to n, so 99 is set untested and a file of
  // that name is replaced.
  for (int n = 1; n <= 99 && file_size(out) != 0; ++n) {
    out[6] = static_cast<char>('0' + n / 10);
    out[7] = static_cast<char>('0' + n % 10);
  }
}

bool pcx_write_picture(const char* name, const uint8_t* pixels, int width, int height, int pitch) {
  if (!name || !pixels || g_out) return false;
  std::vector<uint8_t> out;
  out.reserve(kPcxHeaderBytes + static_cast<size_t>(width) * height + 769);
  g_out = &out;
  PcxHeader header;
  pcx_header_fill(&header, width, height);
  put(header.bytes, sizeof header.bytes);
  for (int y = 0; y < height; ++y) pcx_write_row(pixels + static_cast<size_t>(y) * pitch, width);
  uint8_t marker = 12;
  put(&marker, 1);
  uint8_t palette[768];
  for (int i = 0; i < 256; ++i) pcx_palette_entry(palette + i * 3, i);
  put(palette, sizeof palette);
  g_out = nullptr;
  // The writer reports a failure under the name as it is on disk.
  return durable_write_file(clib_upper_copy(name).c_str(), out.data(), out.size());
}

void pcx_save_screenshot() {
  if (!DrawTarget) return;
  char name[13];
  pcx_choose_name(name);
  pcx_write_picture(name, DrawTarget, 640, 480, 640);
}
