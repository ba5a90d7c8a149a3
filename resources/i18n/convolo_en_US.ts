<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="TEXT_AREA_TITLE_PLEASE_FILL_ALL_VALUES">
        <source>Please fill in all the values: server address, server path, account, user name and password.</source>
        <translation>Please fill in all the values: server address, server path, account, user name and password.</translation>
    </message>
    <message id="COULD_NOT_BE_LOGGED_IN_PLEASE_TRY_LATER">
        <source>Could not sign in. Please try again later.</source>
        <translation>Could not sign in. Please try again later.</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_BROWSING">
        <source>Browsing</source>
        <translation>Browsing</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_PENDING">
        <source>Waiting for an agent</source>
        <translation>Waiting for an agent</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_CHATTING">
        <source>Chatting</source>
        <translation>Chatting</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_ATTENDED">
        <source>Attended</source>
        <translation>Attended</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_TRANSFERRED">
        <source>Transferred</source>
        <translation>Transferred</translation>
    </message>
    <message id="TEXT_AREA_TITLE_PLEASE_WAIT_WE_ARE_PULLING_INFO_FOR_YOU">
        <source>Please wait, we are fetching the conversation for you…</source>
        <translation>Please wait, we are fetching the conversation for you…</translation>
    </message>
    <message id="PUSHED_PAGE">
        <source>Pushed page:</source>
        <translation>Pushed page:</translation>
    </message>
    <message id="ARE_YOU_SURE_YOU_WANT_TO_TERMINATE_CHAT">
        <source>Are you sure you want to end this chat?</source>
        <translation>Are you sure you want to end this chat?</translation>
    </message>
    <message id="ACTION_BAR_TITLE_ONLINE">
        <source>Chats in progress</source>
        <translation>Chats in progress</translation>
    </message>
    <message id="ACTION_BAR_TITLE_WAITING">
        <source>Waiting requests</source>
        <translation>Waiting requests</translation>
    </message>
    <message id="ACTION_BAR_TITLE_TRANSFERRED">
        <source>Transferred chats</source>
        <translation>Transferred chats</translation>
    </message>
    <message id="BTN_TITLE_ACCEPT_CHAT">
        <source>Accept</source>
        <translation>Accept</translation>
    </message>
    <message id="BTN_TITLE_CHAT">
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message id="BTN_TITLE_TRANSFER">
        <source>Transfer</source>
        <translation>Transfer</translation>
    </message>
    <message id="BTN_TITLE_INVITE">
        <source>Invite</source>
        <translation>Invite</translation>
    </message>
    <message id="BTN_TITLE_MESSAGE">
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message id="LABEL_TITLE_INVITATION_SENT">
        <source>Invitation sent.</source>
        <translation>Invitation sent.</translation>
    </message>
    <message id="LABEL_TITLE_MESSAGE_SENT">
        <source>Message sent.</source>
        <translation>Message sent.</translation>
    </message>
    <message id="TAB_TITLE_REFRESH">
        <source>Refresh intervals</source>
        <translation>Refresh intervals</translation>
    </message>
    <message id="TAB_TITLE_ALERT">
        <source>Alerts and language</source>
        <translation>Alerts and language</translation>
    </message>
    <message id="APP_TITLE">
        <source>Convolo Mobile</source>
        <translation>Convolo Mobile</translation>
    </message>
    <message id="BTN_TITLE_CLOSE">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="BTN_TITLE_OK">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="BTN_TITLE_CANCEL">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="BTN_TITLE_YES">
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message id="BTN_TITLE_NO">
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="BTN_TITLE_SEND">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="BTN_TITLE_SAVE">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="BTN_TITLE_BACK">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="STATUS_MENU_TITLE">
        <source>Change status</source>
        <translation>Change status</translation>
    </message>
    <message id="STATUS_ONLINE">
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message id="STATUS_OFFLINE">
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message id="STATUS_INVISIBLE">
        <source>Invisible</source>
        <translation>Invisible</translation>
    </message>
    <message id="STATUS_AWAY">
        <source>Away</source>
        <translation>Away</translation>
    </message>
    <message id="STATUS_BRB">
        <source>Come back soon</source>
        <translation>Come back soon</translation>
    </message>
    <message id="STORE_BUSY">
        <source>Saving…</source>
        <translation>Saving…</translation>
    </message>
    <message id="NEW_MSG_ARRIVED_ICON">
        <source>New messages</source>
        <translation>New messages</translation>
    </message>
    <message id="SIGN_IN_TITLE">
        <source>Sign In</source>
        <translation>Sign In</translation>
    </message>
    <message id="SIGN_IN_SERVER_URL">
        <source>Server address</source>
        <translation>Server address</translation>
    </message>
    <message id="SIGN_IN_SERVER_PATH">
        <source>Server path</source>
        <translation>Server path</translation>
    </message>
    <message id="SIGN_IN_ACCOUNT">
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message id="SIGN_IN_USERNAME">
        <source>User name</source>
        <translation>User name</translation>
    </message>
    <message id="SIGN_IN_PASSWORD">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="SIGN_IN_AUTO_RECONNECT">
        <source>Reconnect automatically</source>
        <translation>Reconnect automatically</translation>
    </message>
    <message id="SIGN_IN_SKIP_LOGIN">
        <source>Sign in automatically at start</source>
        <translation>Sign in automatically at start</translation>
    </message>
    <message id="SIGN_IN_SAVE_PASSWORD">
        <source>Remember password</source>
        <translation>Remember password</translation>
    </message>
    <message id="SIGN_IN_BTN">
        <source>Sign In</source>
        <translation>Sign In</translation>
    </message>
    <message id="DASHBOARD_TITLE">
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message id="DASHBOARD_VISITORS">
        <source>Visitors</source>
        <translation>Visitors</translation>
    </message>
    <message id="DASHBOARD_AGENTS">
        <source>Agents</source>
        <translation>Agents</translation>
    </message>
    <message id="DASHBOARD_SESSIONS">
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
    <message id="DASHBOARD_SETTINGS">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="DASHBOARD_ABOUT_US">
        <source>About</source>
        <translation>About</translation>
    </message>
    <message id="DASHBOARD_EXIT">
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message id="VISITORS_TITLE">
        <source>Visitors on the site</source>
        <translation>Visitors on the site</translation>
    </message>
    <message id="SEND_MESSAGE_CAPTION">
        <source>Message to the visitor</source>
        <translation>Message to the visitor</translation>
    </message>
    <message id="AGENTS_TITLE">
        <source>Agents</source>
        <translation>Agents</translation>
    </message>
    <message id="SESSIONS_TITLE">
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
    <message id="SESSIONS_TAB_ONLINE">
        <source>In progress</source>
        <translation>In progress</translation>
    </message>
    <message id="SESSIONS_TAB_WAITING">
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message id="SESSIONS_TAB_TRANSFERRED">
        <source>Transferred</source>
        <translation>Transferred</translation>
    </message>
    <message id="CHAT_MESSAGE_PLACEHOLDER">
        <source>Write a message</source>
        <translation>Write a message</translation>
    </message>
    <message id="CHAT_VISITOR_LANGUAGE">
        <source>Language: %1</source>
        <translation>Language: %1</translation>
    </message>
    <message id="CHAT_PUSH">
        <source>Push a page</source>
        <translation>Push a page</translation>
    </message>
    <message id="CHAT_SEND_LINK">
        <source>Send a link</source>
        <translation>Send a link</translation>
    </message>
    <message id="CHAT_TERMINATE">
        <source>End chat</source>
        <translation>End chat</translation>
    </message>
    <message id="CHAT_CLOSE">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="PUSH_PAGE_TITLE">
        <source>Push a page</source>
        <translation>Push a page</translation>
    </message>
    <message id="PUSH_PAGE_URL">
        <source>Address of the page to open for the visitor</source>
        <translation>Address of the page to open for the visitor</translation>
    </message>
    <message id="SEND_LINK_TITLE">
        <source>Send a link</source>
        <translation>Send a link</translation>
    </message>
    <message id="SEND_LINK_URL">
        <source>Link address</source>
        <translation>Link address</translation>
    </message>
    <message id="SEND_LINK_DESC">
        <source>Link text</source>
        <translation>Link text</translation>
    </message>
    <message id="TRANSFER_TITLE">
        <source>Transfer chat</source>
        <translation>Transfer chat</translation>
    </message>
    <message id="TRANSFER_CAPTION">
        <source>Choose the agent who takes over this chat</source>
        <translation>Choose the agent who takes over this chat</translation>
    </message>
    <message id="SETTINGS_TITLE">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="SETTINGS_TAB_REFRESH">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="SETTINGS_TAB_ALERT">
        <source>Alerts</source>
        <translation>Alerts</translation>
    </message>
    <message id="SETTINGS_VISITOR_TRACKING_INTERVAL">
        <source>Refresh the visitors every (seconds)</source>
        <translation>Refresh the visitors every (seconds)</translation>
    </message>
    <message id="SETTINGS_USER_INTERVAL">
        <source>Refresh agents and chats every (seconds)</source>
        <translation>Refresh agents and chats every (seconds)</translation>
    </message>
    <message id="SETTINGS_CHAT_INTERVAL">
        <source>Check for new chat messages every (seconds)</source>
        <translation>Check for new chat messages every (seconds)</translation>
    </message>
    <message id="SETTINGS_INVALID_INTERVAL">
        <source>Each interval must be a number of seconds, 1 or more.</source>
        <translation>Each interval must be a number of seconds, 1 or more.</translation>
    </message>
    <message id="SETTINGS_LANGUAGE">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="SETTINGS_SOUND_NEW_CHAT_REQUEST">
        <source>Play a sound for a new chat request</source>
        <translation>Play a sound for a new chat request</translation>
    </message>
    <message id="SETTINGS_SOUND_NEW_CHAT_MESSAGE">
        <source>Play a sound for a new chat message</source>
        <translation>Play a sound for a new chat message</translation>
    </message>
    <message id="SETTINGS_SCREEN_LIGHT">
        <source>Keep the screen on</source>
        <translation>Keep the screen on</translation>
    </message>
    <message id="ABOUT_TITLE">
        <source>About</source>
        <translation>About</translation>
    </message>
    <message id="ABOUT_NAME">
        <source>Convolo Mobile</source>
        <translation>Convolo Mobile</translation>
    </message>
    <message id="ABOUT_VERSION">
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message id="ABOUT_DESCRIPTION">
        <source>The operator console for your web site&apos;s visitor chat: watch your visitors, answer their chats and hand chats over, from your phone or tablet.</source>
        <translation>The operator console for your web site&apos;s visitor chat: watch your visitors, answer their chats and hand chats over, from your phone or tablet.</translation>
    </message>
    <message id="ABOUT_CREDITS">
        <source>Typefaces: Lato and Font Awesome, under the SIL Open Font License 1.1; Roboto, under the Apache License 2.0.</source>
        <translation>Typefaces: Lato and Font Awesome, under the SIL Open Font License 1.1; Roboto, under the Apache License 2.0.</translation>
    </message>
    <message id="AGENTS_EMPTY_LIST">
        <source>No agents listed yet</source>
        <translation>No agents listed yet</translation>
    </message>
    <message id="SETTINGS_INTERVAL_TOO_LONG">
        <source>An interval can be at most 4294967 seconds (about 49 days).</source>
        <translation>An interval can be at most 4294967 seconds (about 49 days).</translation>
    </message>
    <message id="VISITORS_EMPTY_LIST">
        <source>No visitors on the site right now</source>
        <translation>No visitors on the site right now</translation>
    </message>
    <message id="SIGN_IN_EMPTY_REPLY">
        <source>The server sent an empty reply.</source>
        <translation>The server sent an empty reply.</translation>
    </message>
    <message id="SIGN_IN_NO_OPERATOR">
        <source>Could not sign in: the server&apos;s reply names no operator. Please check the server address and path.</source>
        <translation>Could not sign in: the server&apos;s reply names no operator. Please check the server address and path.</translation>
    </message>
    <message id="NET_CERTIFICATE_NOT_TRUSTED">
        <source>The server&apos;s certificate is not trusted (%1), so nothing was sent. Please check the server address, or ask the server&apos;s administrator for a certificate that this device trusts.</source>
        <translation>The server&apos;s certificate is not trusted (%1), so nothing was sent. Please check the server address, or ask the server&apos;s administrator for a certificate that this device trusts.</translation>
    </message>
    <message id="SIGN_IN_UNENCRYPTED_NOTICE">
        <source>With http://, the sign-in and the chats travel unencrypted.</source>
        <translation>With http://, the sign-in and the chats travel unencrypted.</translation>
    </message>
    <message id="APP_NOTIFICATION_NEW_CHAT_REQUEST">
        <source>New chat request</source>
        <translation>New chat request</translation>
    </message>
    <message id="APP_NOTIFICATION_CHAT_TRANSFERRED">
        <source>Chat transferred to you</source>
        <translation>Chat transferred to you</translation>
    </message>
    <message id="APP_NOTIFICATION_NEW_MESSAGE">
        <source>New message</source>
        <translation>New message</translation>
    </message>
    <message id="APP_NOTIFICATION_UNNAMED_VISITOR">
        <source>A visitor</source>
        <translation>A visitor</translation>
    </message>
    <message id="APP_NOTIFICATION_ACTION_OPEN">
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message id="QUICK_REPLIES_TITLE">
        <source>Quick replies</source>
        <translation>Quick replies</translation>
    </message>
    <message id="QUICK_REPLIES_EMPTY">
        <source>No saved replies yet. Write one below and touch Add.</source>
        <translation>No saved replies yet. Write one below and touch Add.</translation>
    </message>
    <message id="QUICK_REPLIES_LIST">
        <source>Saved replies</source>
        <translation>Saved replies</translation>
    </message>
    <message id="QUICK_REPLIES_EDIT">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="QUICK_REPLIES_EDIT_NAMED">
        <source>Edit reply: %1</source>
        <translation>Edit reply: %1</translation>
    </message>
    <message id="QUICK_REPLIES_DELETE">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="QUICK_REPLIES_DELETE_NAMED">
        <source>Delete reply: %1</source>
        <translation>Delete reply: %1</translation>
    </message>
    <message id="QUICK_REPLIES_PLACEHOLDER">
        <source>A reply you send often</source>
        <translation>A reply you send often</translation>
    </message>
    <message id="QUICK_REPLIES_ADD">
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message id="DASHBOARD_SESSIONS_COUNTS">
        <source>Waiting: %1, transferred: %2, with new messages: %3</source>
        <translation>Waiting: %1, transferred: %2, with new messages: %3</translation>
    </message>
    <message id="QUICK_REPLIES_LOADING">
        <source>Reading your saved replies</source>
        <translation>Reading your saved replies</translation>
    </message>
    <message id="QUICK_REPLIES_READ_FAILED">
        <source>Your saved replies could not be read from this device. Replies you add now are kept until the console closes; please try again later.</source>
        <translation>Your saved replies could not be read from this device. Replies you add now are kept until the console closes; please try again later.</translation>
    </message>
    <message id="QUICK_REPLIES_SAVE_FAILED">
        <source>Your quick replies could not be saved on this device. They stay in the list until the console closes; please try again later.</source>
        <translation>Your quick replies could not be saved on this device. They stay in the list until the console closes; please try again later.</translation>
    </message>
    <message id="QUICK_REPLIES_NONE_IN_CHAT">
        <source>No saved replies yet. Add them under Settings, Alerts.</source>
        <translation>No saved replies yet. Add them under Settings, Alerts.</translation>
    </message>
    <message id="SETTINGS_QUICK_REPLIES">
        <source>Manage the saved replies</source>
        <translation>Manage the saved replies</translation>
    </message>
    <message id="BTN_TITLE_STAY">
        <source>Stay</source>
        <translation>Stay</translation>
    </message>
    <message id="BTN_TITLE_QUIT_ANYWAY">
        <source>Quit anyway</source>
        <translation>Quit anyway</translation>
    </message>
    <message id="SERVER_NOT_ANSWERING">
        <source>Server not answering</source>
        <translation>Server not answering</translation>
    </message>
    <message id="STATUS_CHANGE_FAILED">
        <source>The status could not be changed: the server did not take it. Please try again.</source>
        <translation>The status could not be changed: the server did not take it. Please try again.</translation>
    </message>
    <message id="SIGN_OUT_FAILED_QUIT_ANYWAY">
        <source>You could not be signed out: the server did not answer. Quit anyway?</source>
        <translation>You could not be signed out: the server did not answer. Quit anyway?</translation>
    </message>
    <message id="CHAT_LINE_NOT_SENT">
        <source>Not sent</source>
        <translation>Not sent</translation>
    </message>
    <message id="CHAT_LINE_SENT">
        <source>Sent</source>
        <translation>Sent</translation>
    </message>
    <message id="CHAT_LINE_SENDING">
        <source>Sending…</source>
        <translation>Sending…</translation>
    </message>
    <message id="CHAT_LINE_RETRY">
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message id="CHAT_LINE_DISCARD">
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message id="SESSIONS_ACCEPT_FAILED">
        <source>The chat with %1 could not be accepted: the server did not answer. The request is still waiting; please try again.</source>
        <translation>The chat with %1 could not be accepted: the server did not answer. The request is still waiting; please try again.</translation>
    </message>
    <message id="CHAT_TERMINATE_FAILED">
        <source>The chat with %1 could not be ended: the server did not answer. The chat goes on; please try again.</source>
        <translation>The chat with %1 could not be ended: the server did not answer. The chat goes on; please try again.</translation>
    </message>
    <message id="TRANSFER_FAILED">
        <source>The chat could not be transferred: the server did not answer. Please try again.</source>
        <translation>The chat could not be transferred: the server did not answer. Please try again.</translation>
    </message>
    <message id="TRANSFER_CHOOSE_AGENT">
        <source>Choose an agent in the list first.</source>
        <translation>Choose an agent in the list first.</translation>
    </message>
    <message id="VISITORS_INVITE_FAILED">
        <source>The invitation could not be sent: the server did not answer. Please try again.</source>
        <translation>The invitation could not be sent: the server did not answer. Please try again.</translation>
    </message>
    <message id="SEND_MESSAGE_FAILED">
        <source>The message could not be sent: the server did not answer. Please try again.</source>
        <translation>The message could not be sent: the server did not answer. Please try again.</translation>
    </message>
    <message id="PUSH_PAGE_FAILED">
        <source>The page could not be pushed: the server did not answer. Please try again.</source>
        <translation>The page could not be pushed: the server did not answer. Please try again.</translation>
    </message>
    <message id="SEND_LINK_FAILED">
        <source>The link could not be sent: the server did not answer. Please try again.</source>
        <translation>The link could not be sent: the server did not answer. Please try again.</translation>
    </message>
    <message id="CHAT_HISTORY_NAME">
        <source>Conversation</source>
        <translation>Conversation</translation>
    </message>
    <message id="CHAT_NEW_MESSAGES">
        <source>New messages</source>
        <translation>New messages</translation>
    </message>
    <message id="CHAT_OTHER_SENDER">
        <source>%1 (not the visitor)</source>
        <translation>%1 (not the visitor)</translation>
    </message>
    <message id="CHAT_PUSHED_PAGE_CHIP">
        <source>Page pushed to the visitor</source>
        <translation>Page pushed to the visitor</translation>
    </message>
    <message id="SIGN_IN_PASSWORD_SAVED">
        <source>Password saved (type to replace it)</source>
        <translation>Password saved (type to replace it)</translation>
    </message>
    <message id="TRANSFER_OWN_ENTRY">
        <source>You (%1)</source>
        <translation>You (%1)</translation>
    </message>
    <message id="SESSIONS_EMPTY_ONLINE">
        <source>No chats in progress. Chats you accept appear here.</source>
        <translation>No chats in progress. Chats you accept appear here.</translation>
    </message>
    <message id="SESSIONS_EMPTY_WAITING">
        <source>No visitor is waiting for a chat.</source>
        <translation>No visitor is waiting for a chat.</translation>
    </message>
    <message id="SESSIONS_EMPTY_TRANSFERRED">
        <source>No chats were transferred to you.</source>
        <translation>No chats were transferred to you.</translation>
    </message>
    <message id="VISITORS_FILTER">
        <source>Filter by page or visitor number</source>
        <translation>Filter by page or visitor number</translation>
    </message>
    <message id="VISITORS_FILTER_EMPTY">
        <source>No visitor matches the filter</source>
        <translation>No visitor matches the filter</translation>
    </message>
    <message id="SESSION_ROW_ONE_NEW_LINE">
        <source>%1, 1 new message</source>
        <translation>%1, 1 new message</translation>
    </message>
    <message id="SESSION_ROW_NEW_LINES">
        <source>%1, %2 new messages</source>
        <translation>%1, %2 new messages</translation>
    </message>
</context>
</TS>
