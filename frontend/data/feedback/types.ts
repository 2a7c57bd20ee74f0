// Feedback sent from the terminal; the values are the feedback screen's own.
import { z } from "zod/mini";

// The stored report or suggestion: without its id it is not known to be stored.
export const feedbackRowSchema = z.looseObject({ id: z.number() });
export type FeedbackRow = z.infer<typeof feedbackRowSchema>;

export interface BugReportInput {
  title: string;
  description: string;
  severity: string;
  type: string;
  module: string;
  business_affected_id?: number | null;
  author_operator_id?: number | null;
}

export interface SuggestionInput {
  title: string;
  description: string;
  author_operator_id?: number | null;
}
