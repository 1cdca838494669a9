/*
 * Builds a complete S3M module image in one growing byte vector. write lays down the header, the
 * orders and empty pointer tables, then reserves the instrument headers, appends the patterns
 * packed by pack_pattern, and finally adds the sample data while filling in the headers. Positions
 * are kept as offsets because growing the vector can move its storage.
 */
#include "format/s3m.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "format/bytes.h"

namespace s3m_format {

namespace {

void pad_to_paragraph(std::vector<uint8_t>& out) {
  while (out.size() % 16) out.push_back(0);
}

// Drops the low four bits, so callers pad first. The highest offset a 16-bit pointer can hold is
// 65535 x 16 = 1048560.
uint16_t paragraph_of(size_t offset) {
  if (offset / 16 > 0xFFFF) throw std::length_error("S3M part beyond the parapointer range");
  return static_cast<uint16_t>(offset / 16);
}

}  // namespace

std::vector<uint8_t> pack_pattern(const Pattern& p) {
  std::vector<uint8_t> out;
  for (const auto& row : p.rows) {
    for (const Event& e : row) {
      uint8_t w = e.channel & kEventChannelMask;
      // Note and instrument share one flag and are written as a pair, so either one brings in both
      // bytes. Channel 2 with no note, instrument 5 and volume 40 packs to 62 FF 05 28 in hex.
      bool has_note = e.note >= 0 || e.instrument != 0;
      if (has_note) w |= kEventNoteInstrument;
      if (e.volume >= 0) w |= kEventVolume;
      if (e.command != 0) w |= kEventCommand;
      out.push_back(w);
      if (has_note) {
        out.push_back(e.note >= 0 ? static_cast<uint8_t>(e.note) : kNoteNone);
        out.push_back(e.instrument);
      }
      if (e.volume >= 0) out.push_back(static_cast<uint8_t>(e.volume));
      if (e.command != 0) {
        out.push_back(e.command);
        out.push_back(e.param);
      }
    }
    // Every row gets its end byte, so a pattern without events packs to 64 zeros.
    out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> write(const Module& m) {
  if (m.orders.size() > 255 || m.instruments.size() > 255 || m.patterns.size() > 255)
    throw std::length_error("S3M module too large");
  std::vector<uint8_t> out(kHeaderBytes, 0);
  // At most 27 characters are copied, which leaves byte 27 zero as the terminator before the
  // marker at 28.
  std::memcpy(out.data(), m.title.c_str(), std::min<size_t>(m.title.size(), 27));
  out[28] = 0x1A;
  out[29] = 16;  // module type
  bytes::put_u16le(&out[kOrderCount], static_cast<uint16_t>(m.orders.size()));
  bytes::put_u16le(&out[kInstrumentCount], static_cast<uint16_t>(m.instruments.size()));
  bytes::put_u16le(&out[kPatternCount], static_cast<uint16_t>(m.patterns.size()));
  bytes::put_u16le(&out[40], 0x1320);  // tracker version
  bytes::put_u16le(&out[42], 2);       // unsigned samples
  std::memcpy(&out[kSignature], "SCRM", 4);
  out[kGlobalVolume] = m.global_volume;
  out[kInitialSpeed] = m.speed;
  out[kInitialTempo] = m.tempo;
  out[51] = 0xB0;  // stereo, master volume 48
  out[kPanMarker] = m.has_pan_table ? kPanTableFollows : 0;
  std::memcpy(&out[kChannelSettings], m.channels.data(), 32);

  out.insert(out.end(), m.orders.begin(), m.orders.end());
  // The slots are reserved here and filled in once each part's position is known.
  size_t ins_ptrs = out.size();
  out.resize(out.size() + 2 * m.instruments.size());
  size_t pat_ptrs = out.size();
  out.resize(out.size() + 2 * m.patterns.size());
  if (m.has_pan_table) out.insert(out.end(), m.pan_table.begin(), m.pan_table.end());

  // All headers and patterns come before any sample data, since their pointers have only 16 bits
  // while a sample pointer has 24.
  std::vector<size_t> ins_headers;
  for (size_t i = 0; i < m.instruments.size(); ++i) {
    pad_to_paragraph(out);
    ins_headers.push_back(out.size());
    bytes::put_u16le(&out[ins_ptrs + 2 * i], paragraph_of(out.size()));
    out.resize(out.size() + kInstrumentBytes, 0);
  }
  for (size_t i = 0; i < m.patterns.size(); ++i) {
    pad_to_paragraph(out);
    bytes::put_u16le(&out[pat_ptrs + 2 * i], paragraph_of(out.size()));
    std::vector<uint8_t> packed = pack_pattern(m.patterns[i]);
    size_t at = out.size();
    out.resize(at + 2);
    // The stored length counts its own two bytes, so an empty pattern records 66.
    bytes::put_u16le(&out[at], static_cast<uint16_t>(packed.size() + 2));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  for (size_t i = 0; i < m.instruments.size(); ++i) {
    const Instrument& ins = m.instruments[i];
    uint8_t* h = &out[ins_headers[i]];
    h[kInsType] = 1;
    // The name field is bytes 1 to 12; a longer copy would run into the data pointer at 13.
    std::memcpy(h + 1, ins.name.c_str(), std::min<size_t>(ins.name.size(), 12));
    h[kInsVolume] = ins.volume;
    h[kInsFlags] = ins.loop ? kInsFlagLoop : 0;
    bytes::put_u32le(h + kInsLength, static_cast<uint32_t>(ins.data.size()));
    bytes::put_u32le(h + kInsLoopBegin, ins.loop_begin);
    bytes::put_u32le(h + kInsLoopEnd, ins.loop_end);
    bytes::put_u32le(h + kInsC2Speed, ins.c2_speed);
    std::memcpy(h + 76, "SCRS", 4);
    // An instrument without samples keeps a data pointer of zero and adds nothing to the image.
    if (ins.data.empty()) continue;
    pad_to_paragraph(out);
    size_t para = out.size() / 16;
    if (para > 0xFFFFFF) throw std::length_error("S3M sample beyond the data pointer range");
    h = &out[ins_headers[i]];  // the vector may have moved
    // The paragraph number is split high byte first: data at 0x123450 is paragraph 0x12345, stored
    // as 1 and 0x2345.
    h[kInsDataHigh] = static_cast<uint8_t>(para >> 16);
    bytes::put_u16le(h + kInsDataLow, static_cast<uint16_t>(para));
    out.insert(out.end(), ins.data.begin(), ins.data.end());
  }
  pad_to_paragraph(out);
  return out;
}

}  // namespace s3m_format
