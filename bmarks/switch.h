// The build-time switch that turns the program into its checked build.
//
// The checked build is the same source compiled with DMORV_CHECKED_BUILD
// defined: it tests its integer arithmetic and subscripts, tracks the
// statement in progress, and follows the platform rules of that deliverable.
#pragma once

#if defined(DMORV_CHECKED_BUILD)
inline constexpr bool checked_build = true;
#else
inline constexpr bool checked_build = false;
#endif
