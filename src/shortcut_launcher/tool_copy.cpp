#include "shortcut_launcher/tool_copy.h"

#include "shortcut_launcher/launcher_texts.h"
#include "support/ascii_case.h"
#include "support/windows_path.h"

namespace {

constexpr std::string_view toolName = "wifiinfoview.exe";

// The PE format's fields this needs.
constexpr size_t newHeaderOffsetAt = 0x3C;
constexpr uint16_t machineAmd64 = 0x8664;
constexpr uint16_t executableImage = 0x0002;
constexpr uint16_t dynamicLibrary = 0x2000;

uint32_t littleEndian(std::string_view bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = size; i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string fileName(std::string_view path) {
  std::string_view cleaned = withoutTrailingDotsAndSpaces(path);
  size_t slash = cleaned.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? cleaned : cleaned.substr(slash + 1));
}

// A refusal's line, or none when `content` is the 64-bit program.
std::optional<std::string> refusal(const std::string& source, std::string_view content) {
  switch (imageKind(content)) {
  case ImageKind::amd64Program:
    return std::nullopt;
  case ImageKind::otherProgram:
    return not64BitLine(source);
  case ImageKind::notProgram:
    break;
  }
  return notProgramLine(source);
}

enum class Copied { done, needsRights, refused, failed };

// Reads the source once and writes the copy from what was checked, so that
// a folder the user can change cannot swap the file in between.
Copied copyOnce(const std::string& source, const std::string& destination,
                LauncherPlatform& platform, std::string& line) {
  if (!namesTool(source)) {
    line = notToolNameLine(source);
    return Copied::refused;
  }
  Result<std::string> content = platform.readWhole(source, toolSizeLimit);
  if (!content) {
    line = toolCopyFailureLine(content.failure());
    return Copied::failed;
  }
  if (std::optional<std::string> refused = refusal(source, content.value())) {
    line = *refused;
    return Copied::refused;
  }
  Result<bool> written = platform.writeNewFile(destination, content.value());
  if (!written) {
    line = toolCopyFailureLine(written.failure());
    return Copied::failed;
  }
  if (written.value())
    return Copied::done;
  line = copyNeedsRightsLine(directoryPart(destination));
  return Copied::needsRights;
}

// What is beside the program now, checked and hashed for the log: the line
// saying so, or failing with why not.
Result<std::string> copiedLine(const std::string& destination, LauncherPlatform& platform) {
  Result<std::string> content = platform.readWhole(destination, toolSizeLimit);
  if (!content)
    return Failure{toolCopyFailureLine(content.failure())};
  if (std::optional<std::string> refused = refusal(destination, content.value()))
    return Failure{*refused};
  Result<std::string> hash = platform.sha256(content.value());
  if (!hash)
    return Failure{toolCopyFailureLine(hash.failure())};
  return toolCopiedLine(destination, hash.value());
}

} // namespace

ImageKind imageKind(std::string_view content) {
  if (content.size() < newHeaderOffsetAt + 4 || content.substr(0, 2) != "MZ")
    return ImageKind::notProgram;
  size_t header = littleEndian(content, newHeaderOffsetAt, 4);
  // The signature, then the file header's machine (2 bytes) and, 18 bytes
  // on, its characteristics (2 bytes).
  if (header > content.size() || content.size() - header < 24 ||
      content.substr(header, 4) != std::string_view("PE\0\0", 4))
    return ImageKind::notProgram;
  uint32_t characteristics = littleEndian(content, header + 22, 2);
  if (!(characteristics & executableImage) || (characteristics & dynamicLibrary))
    return ImageKind::notProgram;
  return littleEndian(content, header + 4, 2) == machineAmd64 ? ImageKind::amd64Program
                                                              : ImageKind::otherProgram;
}

bool namesTool(std::string_view path) {
  return equalsIgnoringAsciiCase(fileName(path), toolName);
}

std::optional<std::string> copyToolRequest(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2 || !equalsIgnoringAsciiCase(arguments[0], copyToolSwitch))
    return std::nullopt;
  return arguments[1];
}

uint32_t copyToolBesideLauncher(const std::string& source, LauncherPlatform& platform) {
  Result<std::string> own = platform.ownPath();
  if (!own) {
    platform.writeErrorLine(toolCopyFailureLine(own.failure()));
    return exitToolCopyFailed;
  }
  std::string line;
  switch (copyOnce(source, joinPath(directoryPart(own.value()), toolName), platform, line)) {
  case Copied::done:
    return 0;
  case Copied::refused:
    platform.writeErrorLine(line);
    return exitToolRefused;
  case Copied::needsRights:
  case Copied::failed:
    break;
  }
  platform.writeErrorLine(line);
  return exitToolCopyFailed;
}

bool offerTool(const std::string& installFolder, LauncherPlatform& platform, RunLog& log) {
  if (!platform.ask(toolOfferQuestion(installFolder)))
    return false;
  Result<std::optional<std::string>> chosen = platform.chooseProgram(chooseToolTitle);
  if (!chosen) {
    log.report(chooseFailureLine(chosen.failure()));
    return false;
  }
  const std::optional<std::string>& source = chosen.value();
  if (!source)
    return false;
  std::string destination = joinPath(installFolder, toolName);
  std::string line;
  switch (copyOnce(*source, destination, platform, line)) {
  case Copied::done:
    break;
  case Copied::refused:
  case Copied::failed:
    log.report(line);
    return false;
  case Copied::needsRights: {
    Result<uint32_t> status = platform.runElevated({std::string(copyToolSwitch), *source});
    if (!status) {
      log.report(elevationFailureLine(status.failure()));
      return false;
    }
    if (status.value() != 0) {
      log.report(elevatedCopyFailureLine(status.value()));
      return false;
    }
    break;
  }
  }
  Result<std::string> copied = copiedLine(destination, platform);
  log.report(copied ? copied.value() : copied.failure().text);
  return copied.ok();
}
