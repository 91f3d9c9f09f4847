#pragma once
// Readable names of C++ types for log lines and for the objects the auto-creating singletons make.
#include <string>
#include <typeindex>

namespace Quorbel::Utilities {

// The dotted full name of a type: its registered name when it is a registered component
// ("Quorbel.SDK.TrackingManager"), else the C++ name with "::" written as ".".
std::string FullTypeName(std::type_index type);
// The name without its namespace ("TrackingManager").
std::string ShortTypeName(std::type_index type);

}  // namespace Quorbel::Utilities
