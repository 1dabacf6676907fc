#pragma once

#include "application.h"

#include <exception>
#include <utility>

// Qt's own libraries are built without exception support, so an error must not unwind through
// their frames. Every slot or event handler that can fail runs its body through here: the error
// goes to the application's one handler and the event ends there.
template <class Body> void runGuarded(Body&& body)
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& error) {
        Application::showError(error);
    } catch (...) {
        Application::showUnknownError();
    }
}

// A slot for connect(): calls the member on the object through runGuarded.
template <class Object, class... Args> auto guarded(Object* object, void (Object::*method)(Args...))
{
    return [object, method](Args... args) { runGuarded([&] { (object->*method)(args...); }); };
}
