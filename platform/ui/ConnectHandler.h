#pragma once

#include "platform/ui/Application.h"

#include <QObject>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform::ui {

namespace detail {

// Calls `f` with the longest leading part of the signal's arguments that it accepts, the way
// Qt itself connects a slot that takes fewer arguments than its signal.
template <class F, class Tuple, std::size_t... I>
void invokeWithLeading(F& f, Tuple& args, std::index_sequence<I...>) {
    if constexpr (std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>) {
        std::invoke(f, std::get<I>(args)...);
    } else {
        static_assert(sizeof...(I) > 0, "the handler accepts none of the signal's arguments");
        if constexpr (sizeof...(I) > 0)
            invokeWithLeading(f, args, std::make_index_sequence<sizeof...(I) - 1>{});
    }
}

template <class F> auto dispatchingSlot(F f) {
    return [f = std::move(f)](auto&&... args) mutable -> void {
        Application::dispatch([&] {
            auto tuple = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
            invokeWithLeading(f, tuple, std::make_index_sequence<sizeof...(args)>{});
        });
    };
}

} // namespace detail

// Connects a signal to a handler that runs through Application::dispatch, so that an
// exception from the handler is reported instead of unwinding through Qt's event loop. The
// handler may take the signal's arguments, some leading ones, or none.
template <class Sender, class Signal, class Receiver, class Method>
requires std::is_member_function_pointer_v<Method> QMetaObject::Connection
connectHandler(Sender* sender, Signal signal, Receiver* receiver, Method method) {
    return QObject::connect(sender, signal, receiver,
                            detail::dispatchingSlot(std::bind_front(method, receiver)));
}

template <class Sender, class Signal, class Functor>
requires(!std::is_member_function_pointer_v<Functor>) QMetaObject::Connection
    connectHandler(Sender* sender, Signal signal, QObject* context, Functor functor) {
    return QObject::connect(sender, signal, context, detail::dispatchingSlot(std::move(functor)));
}

} // namespace platform::ui
