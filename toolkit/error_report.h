// The interface's general report of uncaught asynchronous errors: a failure that escapes a detached
// task (or a callback from the engine) ends up here, once.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace toolkit {

using UncaughtErrorHandler = std::function<void(std::exception_ptr error)>;

// Replaces the handler; an empty function restores the default, which logs one line
// "Uncaught error: <what>" through the engine's log (stderr before the binding exists).
void setUncaughtErrorHandler(UncaughtErrorHandler handler);

// Hands `error` to the installed handler. A handler that throws is logged, not propagated.
void reportUncaughtError(std::exception_ptr error);

// The readable text of an error: what() of a std::exception, else "unknown error".
std::string describeError(std::exception_ptr error);

}  // namespace toolkit
