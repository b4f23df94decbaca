/*
 * Turns each job's scenario into a .COM program with nasm, runs the programs in batches under
 * DOSBox, and reads their output back as one Outcome per job. runOnDosbox gathers the programs in
 * one directory, which each DOSBox process mounts as drive Y. The batch file that runBatch writes
 * sends each program's output to files on Y, so the results stay off the drives being compared.
 * They are read only after all the processes have ended without a failure. Most helpers report
 * through strings, where "" means success.
 */
#include "dos_compare/dosbox_runner.h"

#include <algorithm>
#include <future>

#include "dos_compare/com_program.h"
#include "dos_compare/medium.h"
#include "dos_compare/tool_run.h"
#include "pc/dos_functions.h"
#include "test_support/host_files.h"

namespace dos_compare {

namespace fs = std::filesystem;

namespace {

// No window, no sound, no speed limit, and nothing of DOSBox's own in the
// way of the programs (no EMS, XMS or UMBs, no keyboard layout).
constexpr const char* kConfiguration = R"([sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=10
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=false
ems=false
umb=false
keyboardlayout=none
)";

// The time one DOSBox run may take before it counts as hung.
constexpr std::chrono::seconds kRunLimit{120};

// A host path as a DOSBox command takes it: quoted, which DOSBox allows for
// every character but the quote itself.
std::string quoted(const fs::path& path, std::string& failure) {
  // A failure is only noted and the text returned all the same, so a caller can build a whole
  // batch file and check `failure` once before DOSBox starts. Success leaves `failure` alone,
  // which keeps an earlier one from being lost.
  if (path.string().find('"') != std::string::npos) failure = "a quote in " + path.string();
  return "\"" + path.string() + "\"";
}

// Makes a flat binary, as a .COM file has no header. DOS loads it at offset 0x100, so file size +
// 0x100 is the offset just past its end: a program of 0x300 bytes ends at 0x400, and that must not
// exceed kReadAreaOffset.
std::string assemble(const fs::path& source, const std::string& text, const fs::path& program) {
  test_support::writeFile(source, text);
  const ToolResult result = runTool({"nasm", "-f", "bin", "-o", program.string(), source.string()});
  if (!result.ok()) return "nasm " + source.string() + ":\n" + result.output;
  // The program's code and names must stay below the buffers it uses.
  if (fs::file_size(program) + 0x100 > kReadAreaOffset) return program.string() + " is too long";
  return "";
}

std::string mountLine(const DosboxJob& job, std::string& failure) {
  const std::string drive = quoted(job.drive, failure);
  switch (job.medium) {
    case Medium::directory:
      return "mount c " + drive;
    case Medium::readOnlyDirectory:
      // DOSBox has no write-protected directory mount but its CD-ROM drive.
      return "mount c " + drive + " -t cdrom";
    case Medium::floppy:
    case Medium::smallFloppy:
      return "imgmount c " + drive + " -t floppy";
    case Medium::hardDisk:
      // DOSBox takes the geometry as bytes per sector, sectors per track, heads and cylinders, in
      // this order.
      return "imgmount c " + drive + " -t hdd -fs fat -size 512," +
             std::to_string(kDiskSectorsPerTrack) + "," + std::to_string(kDiskHeads) + "," +
             std::to_string(kDiskCylinders);
  }
  return "";
}

// The batch file of one run: for each job, its drives, its program, the
// listing, and the drives gone again for the next job.
std::string batchFile(const std::vector<const DosboxJob*>& jobs, std::string& failure) {
  std::string text = "@echo off\r\n";
  for (const DosboxJob* job : jobs) {
    text += "mount d " + quoted(job->driveD, failure) + " > nul\r\n";
    text += mountLine(*job, failure) + " > nul\r\n";
    // Makes C the current drive, as runOnKernel does, so that names without a drive letter mean
    // the same on both sides.
    text += "c:\r\n";
    text += "y:\\" + job->id + ".COM > y:\\" + job->id + ".OUT\r\n";
    // The listing runs while C is still mounted and after the scenario's program has ended, so it
    // shows what that program left.
    text += "y:\\LIST.COM C > y:\\" + job->id + ".LST\r\n";
    // Moves to Y before C is unmounted, and frees both letters for the next job's mounts.
    text += "y:\r\nmount -u c > nul\r\nmount -u d > nul\r\n";
  }
  // Without the exit, DOSBox would wait at its prompt until the time limit and the run would count
  // as hung.
  return text + "exit\r\n";
}

// Several of these run at once on the same directories, so `index` keeps their batch and
// configuration files apart.
std::string runBatch(const fs::path& work, const fs::path& programs, std::size_t index,
                     const std::vector<const DosboxJob*>& jobs) {
  std::string failure;
  const std::string batch = "RUN" + std::to_string(index) + ".BAT";
  test_support::writeFile(programs / batch, batchFile(jobs, failure));
  const fs::path configuration = work / ("run" + std::to_string(index) + ".conf");
  const std::string autoexec =
      "[autoexec]\r\nmount y " + quoted(programs, failure) + "\r\ny:\\" + batch + "\r\n";
  test_support::writeFile(configuration, kConfiguration + autoexec);
  // Checked only here because both batchFile and the mount of Y may have set it; the files are
  // written by then, but DOSBox has not started.
  if (!failure.empty()) return failure;
  ToolCall call;
  call.argv = {"dosbox", "-conf", configuration.string()};
  // DOSBox keeps its own files under HOME, so it gets a HOME of its own.
  call.environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "TZ=UTC",
                      "HOME=" + work.string()};
  call.directory = work;
  call.timeLimit = kRunLimit;
  const ToolResult result = runTool(call);
  if (result.timedOut) return "DOSBox did not finish " + batch + " in time:\n" + result.output;
  if (!result.ok()) return "DOSBox failed on " + batch + ":\n" + result.output;
  return "";
}

// Cuts the bytes into records of Record::kBytes and drops an incomplete one at the end: with
// records of 10 bytes, 25 bytes give two. An empty file gives none.
template <class Record>
std::vector<Record> records(const std::string& bytes) {
  std::vector<Record> out;
  for (std::size_t at = 0; at + Record::kBytes <= bytes.size(); at += Record::kBytes) {
    out.push_back(Record::fromBytes(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, Record::kBytes}));
  }
  return out;
}

// The number of records a complete run leaves. A terminate request does not return, so neither it
// nor a later step has one: with terminate as the third of five steps the answer is 2, and without
// any it is 5.
std::size_t requestsBeforeEnd(const Scenario& scenario) {
  const auto end = std::find_if(scenario.steps.begin(), scenario.steps.end(), [](const Step& step) {
    return step.function() == pc::dos_fn::terminate;
  });
  return static_cast<std::size_t>(end - scenario.steps.begin());
}

}  // namespace

bool dosboxPresent() {
  return onPath("dosbox") && onPath("nasm");
}

// Both counts must be at least 1: jobsPerRun is a divisor, and runsAtOnce is what moves the loop
// over the batches forward.
std::string runOnDosbox(const std::vector<DosboxJob>& jobs, const fs::path& work,
                        std::size_t jobsPerRun, std::size_t runsAtOnce,
                        std::vector<Outcome>& outcomes) {
  const fs::path programs = work / "y";
  fs::create_directories(programs);
  if (std::string failure = assemble(work / "list.asm", listingProgram(), programs / "LIST.COM");
      !failure.empty()) {
    return failure;
  }
  for (const DosboxJob& job : jobs) {
    if (std::string failure = assemble(work / (job.id + ".asm"), scenarioProgram(*job.scenario),
                                       programs / (job.id + ".COM"));
        !failure.empty()) {
      return failure;
    }
  }

  std::vector<std::vector<const DosboxJob*>> batches;
  // Ten jobs at three per run make batches of 3, 3, 3 and 1. The batches point into `jobs`, which
  // must not change while they are in use.
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (i % jobsPerRun == 0) batches.emplace_back();
    batches.back().push_back(&jobs[i]);
  }
  std::string failures;
  for (std::size_t first = 0; first < batches.size(); first += runsAtOnce) {
    std::vector<std::future<std::string>> running;
    for (std::size_t b = first; b < std::min(batches.size(), first + runsAtOnce); ++b) {
      // `b` is captured by value because the loop goes on changing it while the thread runs. The
      // references stay good since every future of this group is waited for before the next group
      // starts.
      running.push_back(std::async(std::launch::async,
                                   [&, b] { return runBatch(work, programs, b + 1, batches[b]); }));
    }
    for (std::future<std::string>& run : running) failures += run.get();
  }
  if (!failures.empty()) return failures;

  // The caller's vector stays untouched until every run has succeeded. From here its entries
  // follow the order of `jobs`, which is how the caller pairs them.
  outcomes.clear();
  for (const DosboxJob& job : jobs) {
    const fs::path results = programs / (job.id + ".OUT");
    const fs::path listing = programs / (job.id + ".LST");
    if (!fs::exists(results)) {
      return "DOSBox left no results for " + job.id + " (" + job.scenario->name + ")";
    }
    Outcome outcome;
    outcome.steps = records<StepRecord>(test_support::readFile(results));
    // A program that stopped early leaves fewer records. Reporting it here keeps a short list of
    // steps from reaching the comparison.
    if (outcome.steps.size() != requestsBeforeEnd(*job.scenario)) {
      return "DOSBox ran " + std::to_string(outcome.steps.size()) + " requests of " + job.id +
             " (" + job.scenario->name + ")";
    }
    if (!fs::exists(listing)) {
      return "DOSBox left no listing for " + job.id + " (" + job.scenario->name + ")";
    }
    outcome.listing = records<ListedEntry>(test_support::readFile(listing));
    outcomes.push_back(std::move(outcome));
  }
  return "";
}

}  // namespace dos_compare
