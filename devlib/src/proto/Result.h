/*
 * Defines zero as success and gives each failure its own negative value, so a result can be tested
 * against kOk or by its sign.
 */
#pragma once
// Result codes as the codec and transports return them.
#include <cstdint>

namespace ravlink::proto {

inline constexpr int32_t kOk = 0;
inline constexpr int32_t kNotOpen = -1;
inline constexpr int32_t kAlreadyOpen = -2;
inline constexpr int32_t kInvalidSocket = -3;
inline constexpr int32_t kBindFailed = -4;
inline constexpr int32_t kInvalidParameter = -5;
inline constexpr int32_t kInvalidArgument = -6;
inline constexpr int32_t kNotSupported = -7;
inline constexpr int32_t kConnectionFailed = -8;
// The numbering skips -9, so these values do not form an unbroken range.
inline constexpr int32_t kInvalidResponse = -10;
inline constexpr int32_t kSendFailed = -11;
inline constexpr int32_t kReceiveFailed = -12;
inline constexpr int32_t kMcaFailure = -13;

}  // namespace ravlink::proto
