#pragma once

#include <QString>

// What the operator is told when an action's request did not reach the server, in plain words.
namespace ActionFaults {
QString acceptFailed(const QString &visitor);
QString endChatFailed(const QString &visitor);
QString transferFailed();
QString transferChooseAgent();
QString inviteFailed();
QString messageFailed();
QString pushFailed();
QString linkFailed();

// A notice over the active screen, closed by the operator.
void tell(const QString &text);
} // namespace ActionFaults
