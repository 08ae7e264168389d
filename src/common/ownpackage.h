#pragma once

// The client's own package key in the store's "name:format" form. A pending
// forced update of the client refuses every install but this one.
inline constexpr char kOwnPackageKey[] = "orvane-ware-loft:1";
