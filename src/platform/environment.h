// The process environment, behind an interface so that tests set every
// TARQ_* variable explicitly instead of inheriting the machine's. A
// variable set to the empty string counts as not set, as a shell user
// expects of `TARQ_ADAPTER= tarq`: every variable then means its default.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tarq {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> Get(const std::string& name) const = 0;
};

// The real environment of the process.
class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
};

// A fixed set of variables.
class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> vars) : vars_(std::move(vars)) {}
  std::optional<std::string> Get(const std::string& name) const override;
  void Set(const std::string& name, const std::string& value) { vars_[name] = value; }

 private:
  std::map<std::string, std::string> vars_;
};

}  // namespace tarq
