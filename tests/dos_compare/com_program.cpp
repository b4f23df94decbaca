#include "dos_compare/com_program.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "dos_compare/outcome.h"
#include "pc/dos_functions.h"

namespace dos_compare {

namespace {

std::string hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0%Xh", value);
  return text;
}

// A name as bytes, so that quotes, backslashes and code page 437 letters
// reach the program exactly.
std::string bytes(const std::string& text) {
  std::string out = "db ";
  for (const unsigned char c : text) out += std::to_string(c) + ",";
  return out + "0";
}

// The code every scenario program shares: the set-up before the first
// request, and the routines that each request calls.
constexpr const char* kPrologue = R"(cpu 8086
org 100h
start:
  cld
  mov di, PATTERN
  mov cx, 8000h
  mov al, 7
fill:
  stosb
  add al, 13
  loop fill
  mov ax, 2524h
  mov dx, critical
  int 21h
  mov ah, 1Ah
  mov dx, dta
  int 21h
)";

constexpr const char* kRoutines = R"(
; A fresh record before each request.
clear:
  mov di, record
  mov cx, RECORD_BYTES
  xor al, al
  rep stosb
  ret

; The answer: flags and registers as the request left them, then function
; 59h (which may change DS) and the transfer area.
save:
  pushf
  mov [record + OFF_AX], ax
  pop ax
  mov [record + OFF_FLAGS], ax
  mov [record + OFF_BX], bx
  mov [record + OFF_CX], cx
  mov [record + OFF_DX], dx
  mov ax, 5900h
  xor bx, bx
  int 21h
  push cs
  pop ds
  push cs
  pop es
  mov [record + OFF_EXT], ax
  mov [record + OFF_CLASS], bh
  mov [record + OFF_ACTION], bl
  mov [record + OFF_LOCUS], ch
  mov si, dta
  mov di, record + OFF_DTA
  mov cx, DTA_BYTES
  rep movsb
  ret

; The byte sum of what a successful read put in the read area.
sum:
  test byte [record + OFF_FLAGS], 1
  jnz .done
  mov cx, [record + OFF_AX]
  mov si, READAREA
  xor dx, dx
  xor ah, ah
  jcxz .store
.add:
  lodsb
  add dx, ax
  loop .add
.store:
  mov [record + OFF_SUM], dx
.done:
  ret

emit:
  mov ah, 40h
  mov bx, 1
  mov cx, RECORD_BYTES
  mov dx, record
  int 21h
  ret

; INT 24h: count the call, keep AH and the device code, answer "fail".
critical:
  push ds
  push cs
  pop ds
  inc byte [record + OFF_CRITICALS]
  mov [record + OFF_CRITICAL_AH], ah
  push ax
  mov ax, di
  mov [record + OFF_CRITICAL_CODE], al
  pop ax
  pop ds
  mov al, 3
  iret

record: times RECORD_BYTES db 0
dta: times 128 db 0
)";

std::string constants() {
  namespace at = record_offset;
  std::string text;
  const std::pair<const char*, std::size_t> values[] = {
      {"RECORD_BYTES", StepRecord::kBytes},
      {"DTA_BYTES", StepRecord::kDtaBytes},
      {"READAREA", kReadAreaOffset},
      {"PATTERN", kPatternOffset},
      {"OFF_FLAGS", at::flags},
      {"OFF_AX", at::ax},
      {"OFF_BX", at::bx},
      {"OFF_CX", at::cx},
      {"OFF_DX", at::dx},
      {"OFF_EXT", at::extendedCode},
      {"OFF_CLASS", at::errorClass},
      {"OFF_ACTION", at::action},
      {"OFF_LOCUS", at::locus},
      {"OFF_CRITICALS", at::criticalErrors},
      {"OFF_CRITICAL_AH", at::criticalAh},
      {"OFF_CRITICAL_CODE", at::criticalCode},
      {"OFF_SUM", at::readSum},
      {"OFF_DTA", at::dta},
  };
  for (const auto& [name, value] : values) {
    text += std::string(name) + " equ " + hex(static_cast<unsigned>(value)) + "\n";
  }
  return text;
}

}  // namespace

std::string scenarioProgram(const Scenario& scenario) {
  std::string code = constants() + kPrologue;
  std::string data;
  std::map<std::string, std::string> handleVariables;
  bool terminated = false;
  for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    const std::string n = std::to_string(i + 1);
    if (step.function() == pc::dos_fn::terminate) {
      code += "  mov ax, " + hex(step.ax) + "\n  int 21h\n";
      terminated = true;
      break;
    }
    std::string bx = hex(step.bx);
    if (!step.handle.empty()) {
      const auto variable = handleVariables.find(step.handle);
      if (variable == handleVariables.end()) {
        throw std::invalid_argument(scenario.name + ": no step returns handle " + step.handle);
      }
      bx = "[" + variable->second + "]";
    }
    std::string dx = hex(step.dx);
    if (step.name) {
      dx = "name_" + n;
      data += dx + ": " + bytes(*step.name) + "\n";
    } else if (step.buffer == Buffer::pattern) {
      dx = "PATTERN";
    } else if (step.buffer == Buffer::readArea) {
      dx = "READAREA";
    }
    code += "; step " + n + "\n  call clear\n";
    code += "  mov ax, " + hex(step.ax) + "\n  mov bx, " + bx + "\n  mov cx, " + hex(step.cx) +
            "\n  mov dx, " + dx + "\n  clc\n  int 21h\n  call save\n";
    if (step.buffer == Buffer::readArea) code += "  call sum\n";
    code += "  call emit\n";
    if (!step.label.empty()) {
      const std::string variable = "handle_" + n;
      handleVariables[step.label] = variable;
      data += variable + ": dw 0FFFFh\n";
      // A failed request leaves the label on no handle (FFFFh), so that
      // its error code is never taken for one.
      code += "  test byte [record + OFF_FLAGS], 1\n  jnz .failed_" + n +
              "\n  mov ax, [record + OFF_AX]\n  mov [" + variable + "], ax\n.failed_" + n + ":\n";
    }
  }
  if (!terminated) code += "  mov ax, 4C00h\n  int 21h\n";
  return code + kRoutines + data;
}

std::string listingProgram() {
  return R"(cpu 8086
org 100h
ENTRY_BYTES equ )" +
         hex(static_cast<unsigned>(ListedEntry::kBytes)) + R"(
OFF_ATTR equ )" +
         hex(static_cast<unsigned>(listed_offset::attributes)) + R"(
OFF_TIME equ )" +
         hex(static_cast<unsigned>(listed_offset::time)) + R"(
OFF_DATE equ )" +
         hex(static_cast<unsigned>(listed_offset::date)) + R"(
OFF_SIZE equ )" +
         hex(static_cast<unsigned>(listed_offset::size)) + R"(
LEVEL_BYTES equ 48
  cld
  mov al, 'C'
  cmp byte [80h], 2
  jb have_letter
  mov al, [82h]
have_letter:
  mov [path], al
  mov byte [path + 1], ':'
  mov byte [path + 2], '\'
  mov word [length], 3
  mov word [level], levels
  call walk
  mov ax, 4C00h
  int 21h

; Lists the directory whose path (with its final separator) is in path,
; with a transfer area of its own for each level of the walk.
walk:
  mov dx, [level]
  mov ah, 1Ah
  int 21h
  mov di, path
  add di, [length]
  mov word [di], '*.'
  mov word [di + 2], '*'
  mov dx, path
  mov cx, 37h
  mov ah, 4Eh
  int 21h
  jc .done
.entry:
  mov bx, [level]
  cmp byte [bx + 1Eh], '.'
  je .next
  mov di, entry
  mov cx, ENTRY_BYTES
  xor al, al
  rep stosb
  mov si, path
  mov di, entry
  mov cx, [length]
  rep movsb
  lea si, [bx + 1Eh]
.name:
  lodsb
  stosb
  test al, al
  jnz .name
  mov al, [bx + 15h]
  mov [entry + OFF_ATTR], al
  mov ax, [bx + 16h]
  mov [entry + OFF_TIME], ax
  mov ax, [bx + 18h]
  mov [entry + OFF_DATE], ax
  mov ax, [bx + 1Ah]
  mov [entry + OFF_SIZE], ax
  mov ax, [bx + 1Ch]
  mov [entry + OFF_SIZE + 2], ax
  mov ah, 40h
  mov bx, 1
  mov cx, ENTRY_BYTES
  mov dx, entry
  int 21h
  mov bx, [level]
  test byte [bx + 15h], 10h
  jz .next
  cmp word [length], 80
  ja .next
  push word [length]
  mov di, path
  add di, [length]
  lea si, [bx + 1Eh]
.append:
  lodsb
  test al, al
  jz .appended
  stosb
  jmp .append
.appended:
  mov al, '\'
  stosb
  sub di, path
  mov [length], di
  add word [level], LEVEL_BYTES
  call walk
  sub word [level], LEVEL_BYTES
  pop word [length]
  mov dx, [level]
  mov ah, 1Ah
  int 21h
.next:
  mov ah, 4Fh
  int 21h
  jnc .entry
.done:
  ret

length: dw 0
level: dw 0
path: times 128 db 0
entry: times ENTRY_BYTES db 0
levels: times LEVEL_BYTES * 24 db 0
)";
}

}  // namespace dos_compare
