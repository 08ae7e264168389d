#pragma once

class CWareloftCommentsInterface;

// The comments client the comment screens send through: the process's own
// (CSingleton<CWareloftCommentsInterface>) unless a test sets another.
namespace CommentsClient {
CWareloftCommentsInterface *get();
// Null: the process's own again.
void set(CWareloftCommentsInterface *client);
} // namespace CommentsClient
