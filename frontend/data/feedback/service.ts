import { isAuthSessionMissingError, type User } from "@supabase/auth-js";
import type { BackendClient } from "@/data/client";
import { rowOf, unwrap } from "@/data/rows";
import {
  feedbackRowSchema,
  type BugReportInput,
  type FeedbackRow,
  type SuggestionInput,
} from "./types";

export const NO_AUTHOR = "NO hay usuario o operador";

// Terminals never sign in through the auth API, so a missing session is the normal case:
// it means there is no user, not that reading the user failed.
async function currentUser(client: BackendClient): Promise<User | null> {
  const { data, error } = await client.auth.getUser();
  if (error) {
    if (isAuthSessionMissingError(error)) return null;
    throw error;
  }
  return data.user;
}

async function insertFeedback(
  client: BackendClient,
  table: "Report" | "Suggestion",
  initial: Record<string, unknown>,
  input: BugReportInput | SuggestionInput,
): Promise<FeedbackRow> {
  const user = await currentUser(client);
  if (!input.author_operator_id && !user) throw new Error(NO_AUTHOR);
  const row = {
    ...initial,
    ...input,
    ...(input.author_operator_id ? {} : { author_id: user?.id }),
  };
  return rowOf(feedbackRowSchema, unwrap(await client.from(table).insert(row).select().single()));
}

export function createBugReport(
  client: BackendClient,
  input: BugReportInput,
): Promise<FeedbackRow> {
  return insertFeedback(client, "Report", { status: "OPEN" }, input);
}

export function createSuggestion(
  client: BackendClient,
  input: SuggestionInput,
): Promise<FeedbackRow> {
  return insertFeedback(client, "Suggestion", { status: "PENDING", votes: 1 }, input);
}
