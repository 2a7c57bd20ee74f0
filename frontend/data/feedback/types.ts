// Feedback sent from the terminal; the values are the feedback screen's own.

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
