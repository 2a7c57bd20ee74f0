import { createQueryClient } from "@/data/query-client";

// The front end's one server-state cache, made once at load, never per render.
export const queryClient = createQueryClient();
