import { useMutation } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { createBugReport, createSuggestion } from "./service";
import type { BugReportInput, SuggestionInput } from "./types";

// Feedback is write-only from the terminal: nothing cached shows it.

export function useCreateBugReport(client: BackendClient) {
  return useMutation({ mutationFn: (input: BugReportInput) => createBugReport(client, input) });
}

export function useCreateSuggestion(client: BackendClient) {
  return useMutation({ mutationFn: (input: SuggestionInput) => createSuggestion(client, input) });
}
