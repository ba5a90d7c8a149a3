#pragma once

#include <QByteArray>

// Reply bodies shaped like a busy site's, made up here so every figure is reproducible: fixed
// seeds, indented as a server writes them, with escaped characters and non-ASCII text.
namespace ReplyFactory {
// Visitor tracking reply with `visitors` entries, as a live site gives it: each generation is
// the next poll, in which every visitor has spent ten seconds more on the site (no two replies
// are alike), `churn` of the oldest have left (1 % unless given), as many newcomers have
// arrived at the end, about 3 % have moved to another page and a few have changed state.
QByteArray visitorsReply(int visitors, int generation = 0, int churn = -1);
// The same poll again with only the visitor at `row` changed (one more second on its page).
QByteArray visitorsReplyOneChanged(int visitors, int generation, int row);
// Users poll reply: `agents` under Staff and `chats` sessions split over Online, Pending and
// Transferred.
QByteArray usersReply(int agents, int chats, int generation = 0);
// Chat poll reply carrying `messages` new lines, the first one numbered `firstId`.
QByteArray chatReply(int chatId, int firstId, int messages);
} // namespace ReplyFactory
