import type { SupabaseClient } from "@supabase/supabase-js";

// The backend client type every data service takes as its first argument.
export type BackendClient = SupabaseClient;
