#pragma once

// Defines QLN52_SANITIZER_RUNTIME where the build is instrumented by a sanitizer, whose
// runtime stands in front of the C library and makes every memory access cost more.
#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
  #define QLN52_SANITIZER_RUNTIME 1
 #endif
#endif

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define QLN52_SANITIZER_RUNTIME 1
#endif
