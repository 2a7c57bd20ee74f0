export const sessionKeys = {
  session: ["supabase", "session"] as const,
};
