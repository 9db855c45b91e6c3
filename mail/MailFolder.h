#pragma once

// The two boxes of the mail of one run.
enum class MailFolder { Inbox, Outbox };
