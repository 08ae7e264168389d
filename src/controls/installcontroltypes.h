#pragma once

// The main button of an entry's action area.
enum ButtonTypes : int {
    InstallButton = 0,
    OpenButton = 1,
    UpdateButton = 2,
    UninstallButton = 3,
    InstalledButton = 4, // shown disabled
    RemovedButton = 5,   // shown disabled
};

// Where an entry lives; fixed when it is built.
enum PageKind : int {
    StorePageKind = 0,         // tiles, ranking and record rows, the client's own update buttons
    InstalledAppsPageKind = 1, // shows only the removal side of a package
    UpdatesPageKind = 2,       // Update comes with an "Ignore updates" menu
    DetailPageKind = 3,
};

// The page an action area shows, equal to its index in the area's stack.
enum CurrentStatus : int {
    ButtonPage = 0,
    WaitingPage = 1,
    RingPage = 2,
    PlaceholderPage = 3, // never shown; keeps the indexes of the failure pages
    DownloadFailedPage = 4,
    InstallFailedPage = 5,
    RemoveFailedPage = 6,
};
