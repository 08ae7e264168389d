#pragma once

// The user-agreement sign the package daemon keeps for the client: set
// when the user accepts the agreement, unset when the server's agreement
// versions are newer than the signed ones.
inline constexpr char kAgreeSigned[] = "1";
inline constexpr char kAgreeUnsigned[] = "0";
