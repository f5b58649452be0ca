#include "shortcut_launcher/launcher_texts.h"
#include "shortcut_launcher/program_start.h"
#include "support/process_start.h"
#include "support/system_message.h"
#include "support/unique_handle_win32.h"

namespace {

// An inheritable copy of one of the launcher's standard handles; none when
// it has none, and the program then loses what it writes there.
UniqueHandle inheritableCopy(DWORD which) {
  HANDLE own = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (own == nullptr || own == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return UniqueHandle();
  return UniqueHandle(copy);
}

HANDLE orNull(const UniqueHandle& handle) {
  return handle.valid() ? handle.get() : nullptr;
}

// Kills what is in it when its last handle closes: the launcher's, which is
// never inherited.
Result<UniqueHandle> killingJob() {
  UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
  if (!job.valid())
    return platformFailure(createJobOperation, GetLastError());
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits))
    return platformFailure(setJobOperation, GetLastError());
  return job;
}

// Reads the pipe to its end, handing on whole lines, the rest at the end.
std::string readAll(HANDLE pipe, const std::function<void(std::string_view)>& passOn) {
  std::string all;
  size_t passed = 0;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    all.append(buffer, read);
    size_t lineEnd = all.rfind('\n');
    if (lineEnd != std::string::npos && lineEnd >= passed) {
      passOn(std::string_view(all).substr(passed, lineEnd + 1 - passed));
      passed = lineEnd + 1;
    }
  }
  if (passed < all.size())
    passOn(std::string_view(all).substr(passed));
  return all;
}

} // namespace

Result<ProgramRun> runWithPipedOutput(const std::string& path, const std::string& folder,
                                      ProgramOutput output,
                                      const std::function<void(std::string_view)>& passOn) {
  Result<UniqueHandle> job = killingJob();
  if (!job)
    return job.failure();
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
    return platformFailure(createPipeOperation, GetLastError());
  UniqueHandle reader(readEnd), writer(writeEnd);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  ProcessStart start;
  start.application = path;
  start.commandLine = "\"" + path + "\"";
  start.folder = folder;
  start.job = job.value().get();
  start.output = writeEnd;
  UniqueHandle input, error;
  if (output == ProgramOutput::window) {
    input = inheritableCopy(STD_INPUT_HANDLE);
    error = inheritableCopy(STD_ERROR_HANDLE);
    start.error = orNull(error);
  } else {
    Result<UniqueHandle> nullDevice = openNullDevice(GENERIC_READ);
    if (!nullDevice)
      return nullDevice.failure();
    input = std::move(nullDevice.value());
    start.error = writeEnd;
    start.noWindow = true;
  }
  start.input = orNull(input);

  Result<UniqueHandle> process = startProcess(start);
  if (!process)
    return process.failure();
  // Only the program holds the pipe's writing end now: its end ends the reading.
  writer.reset();
  std::string text = readAll(reader.get(), passOn);
  Result<uint32_t> status = waitForExit(process.value().get());
  if (!status)
    return status.failure();
  return ProgramRun{status.value(), std::move(text)};
}
