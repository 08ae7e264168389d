/*
 * Hands out the client last given to set(), or the process-wide singleton while that is null;
 * deleting a set client stays its caller's job.
 */
#include "controls/comments/commentsclient.h"

#include "common/csingleton.h"
#include "services/cwareloftcommentsinterface.h"

namespace {

CWareloftCommentsInterface *g_client = nullptr; // GUI thread only

} // namespace

CWareloftCommentsInterface *CommentsClient::get()
{
    return g_client ? g_client : CSingleton<CWareloftCommentsInterface>::getInstace();
}

void CommentsClient::set(CWareloftCommentsInterface *client)
{
    g_client = client;
}
