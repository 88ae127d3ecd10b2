#pragma once
// What the option sheet and the reactor command ask of the host the library window runs in:
// the explode reactor, and where demand-load registrations go. The plug-in implements it and
// gives it to the frame; without one (a window on its own, as in tests) the reactor command
// stays disabled and the location page lists no host.
//
// Main thread only. The implementation outlives every frame it is given to.

#include <filesystem>

#include "library/demand_load_registration.h"

class OptionsHost {
 public:
  virtual ~OptionsHost() = default;

  virtual bool reactorAttached() const = 0;
  virtual void attachReactor() = 0;
  virtual void detachReactor() = 0;

  // The registry file the host reads its demand-load registrations from.
  virtual std::filesystem::path registryFile() const = 0;
  // The folder of the plug-in's module file, where registrations point the host.
  virtual std::filesystem::path moduleFolder() const = 0;
  // The host's DEMANDLOAD variable.
  virtual library::DemandLoadVariable demandLoad() const = 0;
};
