// Byte queues and the framed messages found in the lobby queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_rig.h"

namespace {

// Both counters start at the same place, so the queue is empty there. Tests pick a place close to
// a wrap to reach it within a few bytes.
ByteQueue fresh(uint16_t at) {
  ByteQueue q{};
  q.write = q.read = at;
  return q;
}

// The 16-bit counters run freely, and their low 12 bits index the 4096-byte ring. Because 65536 is
// a multiple of 4096, the step from 65535 to 0 is also the step from index 4095 to 0.
TEST(ByteQueue, CountersWrapWithoutAGap) {
  ByteQueue q = fresh(65535);
  byteq_put(&q, 7);
  EXPECT_EQ(q.data[4095], 7);
  EXPECT_EQ(q.write, 0);
  EXPECT_EQ(byteq_count(&q), 1u);
  EXPECT_EQ(byteq_get(&q), 7);
  EXPECT_TRUE(byteq_is_empty(&q));
  byteq_put(&q, 8);
  EXPECT_EQ(q.data[0], 8) << "index 4095 is followed by 0";
}

TEST(ByteQueue, AWriterFarAheadKeepsTheNewest4096Bytes) {
  ByteQueue q = fresh(0);
  // Nothing stops the writer at the reader, so bytes 0 to 903 are overwritten. Values repeat every
  // 251, which does not divide 4096, so a byte from the wrong lap would show.
  for (int i = 0; i < 5000; ++i) byteq_put(&q, static_cast<uint8_t>(i % 251));
  EXPECT_EQ(static_cast<uint16_t>(q.write - q.read), 5000);
  for (int i = 5000 - 4096; i < 5000; ++i) ASSERT_EQ(q.data[i & 4095], i % 251) << i;
}

TEST(ByteQueue, ReadsStopAtTheWriteCounter) {
  ByteQueue q = fresh(65534);
  q.data[65534 & 4095] = 9;  // stale bytes past the end must never be read
  EXPECT_EQ(byteq_get(&q), 0);
  EXPECT_EQ(byteq_peek(&q, 0), 0);
  EXPECT_EQ(byteq_seek_byte(&q, 0), 0);
  byteq_skip(&q, 3);
  byteq_put_at_tail(&q, 1);
  EXPECT_EQ(q.read, 65534);
  EXPECT_EQ(q.write, 65534);
  EXPECT_EQ(q.data[65534 & 4095], 9);

  byteq_put(&q, 1);
  byteq_put(&q, 2);
  EXPECT_EQ(byteq_peek(&q, 1), 2);
  EXPECT_EQ(byteq_peek(&q, 2), 0);
  // Only two bytes are waiting, so the skip stops at the write counter instead of passing it.
  byteq_skip(&q, 10);
  EXPECT_TRUE(byteq_is_empty(&q));
}

TEST(ByteQueue, SeekConsumesOneMismatchingByteAcrossTheWrap) {
  ByteQueue q = fresh(65535);
  byteq_put(&q, 4);
  byteq_put(&q, 5);
  EXPECT_EQ(byteq_seek_byte(&q, 5), 0);
  EXPECT_EQ(q.read, 0);
  EXPECT_EQ(byteq_seek_byte(&q, 5), 1);
  EXPECT_EQ(q.read, 0) << "a match consumes nothing";
  // This overwrites the byte at the read counter and steps past it: the 5 at index 0 becomes 0 and
  // the queue is empty.
  byteq_put_at_tail(&q, 0);
  EXPECT_EQ(q.data[0], 0);
  EXPECT_TRUE(byteq_is_empty(&q));
  byteq_clear(&q);
  EXPECT_EQ(q.write + q.read, 0);
}

class Frames : public net_rig::LobbyQueueTest {
 protected:
  static void arrive_text(uint8_t kind, const std::string& s) {
    arrive(kind, std::vector<uint8_t>(s.begin(), s.end()));
  }
  static void filler(int n) {
    for (int i = 0; i < n; ++i) byteq_put(MpRecvQueue(), 0x11);
  }
  // The payload of the newest frame of `kind`, or "<none>".
  static std::string take(uint8_t kind) {
    uint8_t dest[kMpMessageBuffer];
    // The filler makes sure that the terminator checked below was written by the receive call and
    // was not there by chance.
    std::memset(dest, 0xEE, sizeof dest);
    int length = -1;
    if (!mp_recv_message(dest, kind, &length)) return "<none>";
    EXPECT_EQ(dest[length], 0) << "the text is terminated";
    return std::string(reinterpret_cast<char*>(dest), static_cast<size_t>(length));
  }
};

TEST_F(Frames, NewestFirstEachOnceAndKindsApart) {
  arrive_text(1, "first");
  arrive_text(6, "notice");
  arrive_text(1, "second");
  arrive(7, {});
  EXPECT_EQ(take(6), "notice");
  EXPECT_EQ(take(1), "second");
  EXPECT_EQ(take(7), "");
  EXPECT_EQ(take(1), "first");
  EXPECT_EQ(take(1), "<none>");
  EXPECT_EQ(take(7), "<none>");
}

TEST_F(Frames, FoundOnlyWithinTheLast1000Bytes) {
  arrive_text(10, "near");
  filler(1000 - 1);  // last byte of the frame 1000 before the write counter
  EXPECT_EQ(take(10), "near");
  arrive_text(10, "far");
  filler(1000);
  EXPECT_EQ(take(10), "<none>");
}

TEST_F(Frames, MarksInThePayloadAndDamagedFrames) {
  const std::vector<uint8_t> tricky = {10, 11, 12, 13, 3, 12, 13, 255};
  arrive(1, tricky);
  uint8_t dest[kMpMessageBuffer];
  int length = 0;
  ASSERT_TRUE(mp_recv_message(dest, 1, &length));
  EXPECT_EQ(std::vector<uint8_t>(dest, dest + length), tricky);

  arrive(2, {1, 2, 3});
  // The length byte is the third from the end of the frame. It now says 4 for a payload of 3, and
  // the frame is no longer accepted.
  byteq_at(MpRecvQueue(), static_cast<uint16_t>(MpRecvQueue()->write - 3)) = 4;  // wrong length byte
  EXPECT_EQ(take(2), "<none>");
  filler(3);
  // A one-byte length can carry no more than 255.
  arrive(2, std::vector<uint8_t>(255, 'x'));
  EXPECT_EQ(take(2), std::string(255, 'x'));
}

TEST_F(Frames, AFrameAcrossTheRingEndIsFoundAndWiped) {
  ByteQueue* q = MpRecvQueue();
  // Only indices 4093 to 4095 are left before the ring starts again, so the frame is split. Taking
  // it must zero its bytes on both sides.
  q->write = q->read = 4093;
  arrive_text(25, "wrap");
  EXPECT_EQ(take(25), "wrap");
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(q->data[i], 0) << i;
}

TEST_F(Frames, NothingWithoutAConnection) {
  arrive_text(1, "hello");
  MpConnected = 0;
  EXPECT_EQ(take(1), "<none>");
  mp_send_message("x", 1, 1);
  EXPECT_TRUE(byteq_is_empty(MpSendQueue()));
}

}  // namespace
