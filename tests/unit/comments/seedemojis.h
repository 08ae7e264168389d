#pragma once

// The comment editors' tests run over the built-in emoji catalogue: the
// store-server stand-in refuses its refresh, so the seed's names and
// pictures stay, and the editors use that catalogue.
#include "../emoji/emojifixture.h"

#include "controls/comments/commentemojis.h"

// A fresh folder's catalogue, loaded and used by the editors; null when it
// could not be had.
inline EmojiManager *startSeedEmojis(EmojiFixture &fixture)
{
    if (!fixture.freshFolder() || !fixture.server().reset()
        || !fixture.server().addFault(StoreServerFault::httpStatus(QStringLiteral("emojiDef"), 503)))
        return nullptr;
    EmojiManager *manager = fixture.start();
    CommentEmojis::set(manager);
    return manager;
}

// The process's catalogue for the editors again, and the test's one gone.
inline void stopSeedEmojis(EmojiFixture &fixture)
{
    CommentEmojis::set(nullptr);
    fixture.stop();
}
