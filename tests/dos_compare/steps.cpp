/*
 * Turns each request into a Step that holds register values and names, and runs nothing itself.
 * The public builders pack function and subfunction into AX, then go through request(), named() or
 * onHandle(), which fill in the fields their kind of request needs and leave the others at the
 * defaults of Step. Handles are not known while a table is built, so a step carries the label of
 * the step that will return one.
 */
#include "dos_compare/steps.h"

#include <utility>

#include "pc/dos_functions.h"

namespace dos_compare::steps {

namespace fn = pc::dos_fn;

namespace {

std::uint16_t ax(std::uint8_t function, std::uint8_t subfunction = 0) {
  // The function goes into AH and the subfunction into AL: 0x3D and 2 give 0x3D02.
  return static_cast<std::uint16_t>(function << 8 | subfunction);
}

Step request(std::uint16_t ax) {
  Step step;
  step.ax = ax;
  return step;
}

}  // namespace

Step labelled(std::string label, Step step) {
  step.label = std::move(label);
  return step;
}

// CX holds whatever the function expects there, such as the attributes of a create or the mask of
// a find-first. The parameter ax hides the helper of that name, so callers pack the value first.
Step named(std::uint16_t ax, std::string name, std::uint16_t cx) {
  Step step = request(ax);
  step.cx = cx;
  step.name = std::move(name);
  return step;
}

Step onHandle(std::uint16_t ax, std::string handle, std::uint16_t cx, Buffer buffer) {
  Step step = request(ax);
  step.cx = cx;
  step.handle = std::move(handle);
  step.buffer = buffer;
  return step;
}

Step onNumber(std::uint16_t ax, std::uint16_t bx) {
  Step step = request(ax);
  // The number goes into BX as it is, and the handle label stays unset.
  step.bx = bx;
  return step;
}

Step create(std::string name, std::uint16_t attributes) {
  return named(ax(fn::create), std::move(name), attributes);
}
Step open(std::string name, std::uint8_t mode) {
  return named(ax(fn::open, mode), std::move(name));
}
Step close(std::string handle) {
  return onHandle(ax(fn::close), std::move(handle));
}
Step read(std::string handle, std::uint16_t count) {
  return onHandle(ax(fn::read), std::move(handle), count, Buffer::readArea);
}
Step write(std::string handle, std::uint16_t count) {
  return onHandle(ax(fn::write), std::move(handle), count, Buffer::pattern);
}
Step remove(std::string name) {
  return named(ax(fn::remove), std::move(name));
}
Step makeDirectory(std::string name) {
  return named(ax(fn::makeDirectory), std::move(name));
}
Step changeDirectory(std::string name) {
  return named(ax(fn::changeDirectory), std::move(name));
}
Step getAttributes(std::string name) {
  return named(ax(fn::attributes, 0), std::move(name));
}
Step setAttributes(std::string name, std::uint16_t attributes) {
  return named(ax(fn::attributes, 1), std::move(name), attributes);
}
Step findFirst(std::string name, std::uint16_t mask) {
  return named(ax(fn::findFirst), std::move(name), mask);
}
Step findNext() {
  return request(ax(fn::findNext));
}
Step currentDrive() {
  return request(ax(fn::currentDrive));
}
Step selectDrive(std::uint8_t drive) {
  Step step = request(ax(fn::selectDrive));
  // DOS counts from 0 for A here, while the free space request below takes 0 for the current drive
  // and 1 for A.
  step.dx = drive;
  return step;
}
Step diskFree(std::uint8_t drive) {
  Step step = request(ax(fn::diskFreeSpace));
  step.dx = drive;
  return step;
}
Step getTime(std::string handle) {
  return onHandle(ax(fn::fileTimes, 0), std::move(handle));
}
Step setTime(std::string handle, std::uint16_t time, std::uint16_t date) {
  // The time travels in CX, through the parameter that is a byte count for reads and writes, and
  // the date in DX.
  Step step = onHandle(ax(fn::fileTimes, 1), std::move(handle), time);
  step.dx = date;
  return step;
}
Step terminate(std::uint8_t code) {
  return request(ax(fn::terminate, code));
}

}  // namespace dos_compare::steps
