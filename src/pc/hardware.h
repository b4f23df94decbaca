#pragma once

#include <cstdint>

// The PC's hardware as a program addresses it directly: the I/O ports of the
// programmable interval timer, the speaker and the display adapters, the
// bits of those ports, and where text video memory lies. The BIOS answers on
// these ports and the program writes and reads them, so both sides take the
// numbers from here.
namespace pc {

namespace port {
// The timer's channel n is at timerChannel0 + n; the mode register takes a
// command for one channel at a time.
inline constexpr std::uint16_t timerChannel0 = 0x40;
inline constexpr std::uint16_t timerChannel2 = 0x42;
inline constexpr std::uint16_t timerMode = 0x43;
// Port B of the system controller, which gates the speaker.
inline constexpr std::uint16_t systemControl = 0x61;
// The CRT controllers (whose address the BIOS keeps in its data area) and
// the display status registers.
inline constexpr std::uint16_t monoCrtc = 0x3B4;
inline constexpr std::uint16_t monoStatus = 0x3BA;
inline constexpr std::uint16_t colourCrtc = 0x3D4;
inline constexpr std::uint16_t colourStatus = 0x3DA;
}  // namespace port

// Commands of the timer's mode register: the channel, the divisor's low
// byte then its high byte, a square wave (mode 3), counted in binary.
namespace timer_command {
inline constexpr std::uint8_t channel0SquareWave = 0x36;
inline constexpr std::uint8_t channel2SquareWave = 0xB6;
}  // namespace timer_command

// The bits of the system control port.
namespace system_control {
inline constexpr std::uint8_t timer2Gate = 0x01;
inline constexpr std::uint8_t speakerData = 0x02;
// Both: the speaker sounds what the timer's channel 2 makes.
inline constexpr std::uint8_t speakerOn = timer2Gate | speakerData;
// The bits that read back as they were written.
inline constexpr std::uint8_t written = 0x0F;
// Read only: changes with every memory refresh.
inline constexpr std::uint8_t refreshToggle = 0x10;
}  // namespace system_control

// The bits of the display status registers.
namespace display_status {
// In a retrace: horizontal on a monochrome adapter, any on a colour one.
inline constexpr std::uint8_t retrace = 0x01;
inline constexpr std::uint8_t verticalRetrace = 0x08;  // colour adapters
inline constexpr std::uint8_t herculesSync = 0x80;     // a Hercules card's vertical sync
}  // namespace display_status

// The segments of text video memory.
namespace video_memory {
inline constexpr std::uint16_t monoSegment = 0xB000;
inline constexpr std::uint16_t colourSegment = 0xB800;
}  // namespace video_memory

}  // namespace pc
