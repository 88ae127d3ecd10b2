#include "library/transfer_into.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <system_error>

#include "library/window_messages.h"
#include "os/ascii_text.h"
#include "resources/language.h"
#include "resources/string_ids.h"

namespace library {

namespace fs = std::filesystem;

namespace {

constexpr int kFolderExists = 61415;  // overwrite the folder %1? Yes/No/Cancel

// What is done to the name a source goes to before it arrives.
struct Planned {
  os::TransferItem item;
  std::size_t source = 0;  // index of the top-level source it belongs to
  fs::path aside;          // where the old file went (".bak" for drawings, a hidden name else)
  bool keepAside = false;  // the old drawing stays as ".bak" once the new one arrived
};

struct Plan {
  std::vector<Planned> steps;
  std::vector<fs::path> emptiedFolders;  // merged sources of a move, removed when empty
};

bool isDrawing(const fs::path& p) { return os::lowerAscii(p.extension().string()) == ".dwg"; }

fs::path hiddenBeside(const fs::path& file) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  return file.parent_path() / ("." + file.filename().string().substr(0, 200) + ".~" + std::to_string(random() % 100000000));
}

os::Answer ask(os::Prompter& prompter, int id, const fs::path& destination) {
  os::Message m;
  m.stringId = id;
  m.text = formatMessage(id, destination.string());
  m.title = res::loadString(strid::kProductName);
  m.icon = os::Icon::Question;
  m.buttons = os::Buttons::YesNoCancel;
  return prompter.message(m);
}

// Adds `source` -> `destination` to the plan, the old item at `destination` (already
// agreed to be overwritten) being put aside or merged into.
void planOverwrite(const fs::path& source, const fs::path& destination, std::size_t index, Plan& plan) {
  std::error_code ec;
  const auto there = fs::symlink_status(destination, ec);
  if (!fs::exists(there)) {
    plan.steps.push_back({{source, destination}, index, {}, false});
    return;
  }
  if (fs::is_directory(there) && fs::is_directory(fs::symlink_status(source, ec))) {
    std::vector<fs::path> children;
    for (const auto& entry : fs::directory_iterator(source, ec)) children.push_back(entry.path());
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) planOverwrite(child, destination / child.filename(), index, plan);
    plan.emptiedFolders.push_back(source);
    return;
  }
  if (fs::is_directory(there)) {
    // A file cannot take a folder's place: the transfer reports the clash.
    plan.steps.push_back({{source, destination}, index, {}, false});
    return;
  }
  if (isDrawing(destination)) {
    fs::path bak = destination;
    bak.replace_extension(".bak");
    plan.steps.push_back({{source, destination}, index, bak, true});
  } else {
    plan.steps.push_back({{source, destination}, index, hiddenBeside(destination), false});
  }
}

}  // namespace

TransferIntoResult transferInto(const std::vector<fs::path>& sources, const fs::path& folder, os::TransferMode mode,
                                os::Prompter& prompter, const os::FileTransfer::Progress& progress) {
  TransferIntoResult result;
  Plan plan;
  std::vector<fs::path> destinations;
  // Every question first: Cancel then leaves everything as it was.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const fs::path& source = sources[i];
    const fs::path destination = folder / source.filename();
    destinations.push_back(destination);
    std::error_code ec;
    if (fs::equivalent(source, destination, ec)) continue;  // already there
    const auto there = fs::symlink_status(destination, ec);
    if (!fs::exists(there)) {
      plan.steps.push_back({{source, destination}, i, {}, false});
      continue;
    }
    switch (ask(prompter, fs::is_directory(there) ? kFolderExists : strid::kFileExists, destination)) {
      case os::Answer::Yes: planOverwrite(source, destination, i, plan); break;
      case os::Answer::No: break;
      default: result.cancelled = true; return result;
    }
  }

  // Old items out of the way; a .bak older than the drawing it now keeps goes.
  std::size_t putAside = 0;
  for (; putAside < plan.steps.size(); ++putAside) {
    Planned& step = plan.steps[putAside];
    if (step.aside.empty()) continue;
    if (step.keepAside) {
      std::error_code ec;
      if (fs::is_directory(fs::symlink_status(step.aside, ec))) {
        result.failure = os::TransferFailure{step.aside, os::TransferFailure::Step::Exists, 0};
        break;
      }
      ::unlink(step.aside.c_str());
    }
    if (::rename(step.item.destination.c_str(), step.aside.c_str()) != 0) {
      result.failure = os::TransferFailure{step.item.destination, os::TransferFailure::Step::Write, errno};
      break;
    }
  }
  std::vector<os::TransferItem> items;
  if (!result.failure) {
    for (const Planned& step : plan.steps) items.push_back(step.item);
  }
  const os::TransferOutcome outcome = os::FileTransfer(mode, progress).run(items);
  const std::size_t arrivedSteps = result.failure ? 0 : outcome.done.size();
  if (!result.failure) {
    result.failure = outcome.failure;
    result.cancelled = outcome.stopped;
  }

  // What was put aside goes back where its replacement did not arrive, and away where it did
  // (a drawing's .bak stays).
  for (std::size_t i = 0; i < putAside; ++i) {
    const Planned& step = plan.steps[i];
    if (step.aside.empty()) continue;
    if (i < arrivedSteps) {
      if (!step.keepAside) ::unlink(step.aside.c_str());
    } else {
      ::rename(step.aside.c_str(), step.item.destination.c_str());
    }
  }
  // A merged folder of a move is left empty once all it held arrived.
  if (mode == os::TransferMode::Move && arrivedSteps == plan.steps.size()) {
    for (auto it = plan.emptiedFolders.rbegin(); it != plan.emptiedFolders.rend(); ++it) ::rmdir(it->c_str());
  }
  // A source arrived when every step of it did.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    bool any = false, all = true;
    for (std::size_t s = 0; s < plan.steps.size(); ++s) {
      if (plan.steps[s].source != i) continue;
      any = true;
      all = all && s < arrivedSteps;
    }
    if (any && all) result.arrived.push_back({sources[i], destinations[i]});
  }
  return result;
}

}  // namespace library
