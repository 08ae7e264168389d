#pragma once

// A comments client of the test's own, which the comment screens send
// through, with the token the test gives; gone with the object.
#include "controls/comments/commentsclient.h"
#include "services/cwareloftcommentsinterface.h"
#include "services/requestheaders.h"

#include <memory>

class OwnCommentsClient
{
public:
    void start(RequestHeaders::TokenLookup token)
    {
        RequestHeaders::setTokenLookup(std::move(token));
        m_client = std::make_unique<CWareloftCommentsInterface>();
        m_client->start();
        CommentsClient::set(m_client.get());
    }
    ~OwnCommentsClient() { stop(); }
    void stop()
    {
        CommentsClient::set(nullptr);
        m_client.reset();
        RequestHeaders::setTokenLookup(nullptr);
    }
    CWareloftCommentsInterface *get() const { return m_client.get(); }

private:
    std::unique_ptr<CWareloftCommentsInterface> m_client;
};
