#pragma once

class Project;
class iTracer;
class wxString;

// What a proportion window asks of the window it was opened on (the main window, its
// parent): the current project (a window on another one recomputes nothing), the tracer
// for the errors of a computation and the progress report of a long one.
class ProportionOwner {
 public:
  virtual ~ProportionOwner() = default;
  virtual Project* getProject() const = 0;
  virtual iTracer* getTracer() const = 0;
  // The progress report opens when the operation reports its (negative) total.
  virtual void startProgress(const wxString& title, const wxString& message) = 0;
  virtual void stopProgress() = 0;
};

namespace ondal {

// A progress report of the owner that ends when the scope does, also when the command
// that opened it throws, so that no progress callback outlives its command.
class ProgressScope {
 public:
  ProgressScope(ProportionOwner& owner, const wxString& title, const wxString& message);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  ProportionOwner& _owner;
};

}  // namespace ondal
