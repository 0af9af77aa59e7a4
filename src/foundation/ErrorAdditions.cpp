/*
 * Joins two errors into one chain of underlying errors, keeping the history of both.
 */
#include "foundation/ErrorAdditions.h"

core::Error hvqErrorFrom(core::Error const& error, core::Error const& cause)
{
    // The chains interleave: A over A1, with cause C over C1, becomes A, C, A1, C1.
    if (auto const* earlier = error.underlyingError())
        return error.withUnderlying(hvqErrorFrom(cause, *earlier));
    return error.withUnderlying(cause);
}

std::optional<core::Error> hvqErrorFrom(
    std::optional<core::Error> const& error, std::optional<core::Error> const& cause)
{
    if (!error)
        return cause;
    if (!cause)
        return error;
    return hvqErrorFrom(*error, *cause);
}
