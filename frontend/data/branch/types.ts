export interface Shop {
  id: number;
  branch_id: number;
  name: string;
  channel_type: string;
  is_active: boolean;
  inner_name: string | null;
}

export interface Branch {
  id: number;
  business_id: number;
  name: string;
  is_active: boolean;
  // Where the branch is; the dashboard asks for them while any is missing.
  street_name?: string | null;
  street_number?: string | null;
  location?: unknown;
}

export interface BranchWithShops extends Branch {
  shops: Shop[];
}
