import type { Session } from "@supabase/auth-js";
import type { BackendClient } from "@/data/client";

// The backend auth session, or null; terminals normally have none.
export async function getAuthSession(client: BackendClient): Promise<Session | null> {
  const { data, error } = await client.auth.getSession();
  if (error) {
    console.error("Error fetching session", error);
    return null;
  }
  return data.session;
}
