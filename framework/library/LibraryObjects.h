#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <type_traits>

// One library-wide object of a library's start-up table: how LibInit creates it (hidden, owned
// by the library's application object) and how LibExit clears its reference and destroys it.
struct LibraryObject {
    const char* name;
    void (*create)();
    void (*destroy)();
};

// The table entry of the object of class T held by the instance reference `Reference`.
template <class T, T*& Reference> constexpr LibraryObject libraryObject(const char* name) {
    return LibraryObject{
        name,
        [] {
            QWidget* owner = platform::ui::Application::instance()->owner();
            Reference = new T(owner);
            // As with screens, the reference is set before the creation handler runs; unlike
            // screens, a library-wide dialog never becomes the application's main form.
            if constexpr (std::is_base_of_v<platform::ui::Form, T>)
                platform::ui::Application::dispatch([] { Reference->runFormCreate(); });
        },
        [] {
            // Cleared first, so that nothing reached from the destructor finds a half-gone
            // object through the reference.
            T* object = Reference;
            Reference = nullptr;
            if constexpr (std::is_base_of_v<platform::ui::Form, T>) {
                if (object != nullptr)
                    object->release();
            } else {
                delete object;
            }
        },
    };
}
