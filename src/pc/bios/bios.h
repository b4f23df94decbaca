#pragma once

#include "pc/bios/display_config.h"
#include "pc/bios/keyboard.h"
#include "pc/bios/speaker.h"
#include "pc/bios/status_ports.h"
#include "pc/bios/text_screen.h"
#include "pc/bios/timer.h"
#include "pc/bios/video_bios.h"
#include "pc/key_source.h"
#include "pc/machine.h"
#include "pc/sound_sink.h"

namespace pc::bios {

// The PC's firmware and devices on a Machine: the video BIOS on the given
// display adapter with its status ports, the keyboard BIOS fed by a key
// source, the interval timer with the timer interrupt, and the speaker
// sounding into a sink. Constructing it is the power-on; it must outlive
// every use of the Machine's vectors and ports that it set.
class Bios {
 public:
  Bios(Machine& machine, const DisplayConfig& display, KeySource& keys, SoundSink& sound);
  Bios(const Bios&) = delete;
  Bios& operator=(const Bios&) = delete;

  Keyboard& keyboard() { return keyboard_; }
  VideoBios& video() { return video_; }
  StatusPorts& statusPorts() { return statusPorts_; }
  Timer& timer() { return timer_; }
  Speaker& speaker() { return speaker_; }
  TextScreen screen() const { return TextScreen(machine_.memory()); }

 private:
  Machine& machine_;
  VideoBios video_;
  StatusPorts statusPorts_;
  Keyboard keyboard_;
  Timer timer_;
  Speaker speaker_;
};

}  // namespace pc::bios
