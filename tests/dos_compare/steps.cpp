#include "dos_compare/steps.h"

#include <utility>

namespace dos_compare::steps {

Step named(std::uint16_t ax, std::string name, std::uint16_t cx) {
  Step step;
  step.ax = ax;
  step.cx = cx;
  step.name = std::move(name);
  return step;
}

Step onHandle(std::uint16_t ax, std::string handle, std::uint16_t cx, Buffer buffer) {
  Step step;
  step.ax = ax;
  step.cx = cx;
  step.handle = std::move(handle);
  step.buffer = buffer;
  return step;
}

Step labelled(std::string label, Step step) {
  step.label = std::move(label);
  return step;
}

Step create(std::string name, std::uint16_t attributes) {
  return named(0x3C00, std::move(name), attributes);
}
Step open(std::string name, std::uint8_t mode) {
  return named(static_cast<std::uint16_t>(0x3D00 | mode), std::move(name));
}
Step close(std::string handle) {
  return onHandle(0x3E00, std::move(handle));
}
Step read(std::string handle, std::uint16_t count) {
  return onHandle(0x3F00, std::move(handle), count, Buffer::readArea);
}
Step write(std::string handle, std::uint16_t count) {
  return onHandle(0x4000, std::move(handle), count, Buffer::pattern);
}
Step remove(std::string name) {
  return named(0x4100, std::move(name));
}
Step makeDirectory(std::string name) {
  return named(0x3900, std::move(name));
}
Step changeDirectory(std::string name) {
  return named(0x3B00, std::move(name));
}
Step getAttributes(std::string name) {
  return named(0x4300, std::move(name));
}
Step setAttributes(std::string name, std::uint16_t attributes) {
  return named(0x4301, std::move(name), attributes);
}
Step findFirst(std::string name, std::uint16_t mask) {
  return named(0x4E00, std::move(name), mask);
}
Step findNext() {
  Step step;
  step.ax = 0x4F00;
  return step;
}
Step currentDrive() {
  Step step;
  step.ax = 0x1900;
  return step;
}
Step selectDrive(std::uint8_t drive) {
  Step step;
  step.ax = 0x0E00;
  step.dx = drive;
  return step;
}
Step diskFree(std::uint8_t drive) {
  Step step;
  step.ax = 0x3600;
  step.dx = drive;
  return step;
}
Step getTime(std::string handle) {
  return onHandle(0x5700, std::move(handle));
}
Step setTime(std::string handle, std::uint16_t time, std::uint16_t date) {
  Step step = onHandle(0x5701, std::move(handle), time);
  step.dx = date;
  return step;
}
Step onNumber(std::uint16_t ax, std::uint16_t bx) {
  Step step;
  step.ax = ax;
  step.bx = bx;
  return step;
}
Step terminate(std::uint8_t code) {
  Step step;
  step.ax = static_cast<std::uint16_t>(0x4C00 | code);
  return step;
}

}  // namespace dos_compare::steps
