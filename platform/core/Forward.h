/*
 * Lets headers name core types in pointers and references without their full definitions.
 */
#pragma once

namespace core {
class Value;
class Dictionary;
class Date;
class Error;
template<typename T> class Result;
class Clock;
class KeyedArchiver;
class KeyedUnarchiver;
class DispatchQueue;
class RunLoop;
class NotificationCenter;
}
